#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "vora/core/P.h"
#include "zel2/samplerateconverter/CChannelConverter.h"

namespace zel2::samplerateconverter {

// The converters, one class for each pair of channel counts and, where a pair has two, for each
// layout code. Six-channel data keeps its surround pair at indices 4 and 5 and nothing of the
// surround at index 3; five-channel data keeps its surround pair at indices 3 and 4. Mixes that
// bring a centre or surround channel into the front pair attenuate it.

class CMonoToMonoConverter final : public CChannelConverterOf<1, 1, anyLayout, CMonoToMonoConverter> {
public:
    static void frame(const In& in, Out& out) { out = in; }
};

class CMonoToStereoConverter final : public CChannelConverterOf<1, 2, anyLayout, CMonoToStereoConverter> {
public:
    static void frame(const In& in, Out& out) { out = {in[0], in[0]}; }
};

class CMonoTo3ChannelConverter final : public CChannelConverterOf<1, 3, anyLayout, CMonoTo3ChannelConverter> {
public:
    static void frame(const In& in, Out& out) { out[2] = in[0]; }
};

class CMonoTo6ChannelConverter final : public CChannelConverterOf<1, 6, anyLayout, CMonoTo6ChannelConverter> {
public:
    static void frame(const In& in, Out& out) { out[2] = in[0]; }
};

class CStereoToMonoConverter final : public CChannelConverterOf<2, 1, anyLayout, CStereoToMonoConverter> {
public:
    static void frame(const In& in, Out& out) {
        out[0] = in[0];
        mix(out[0], in[1]);
    }
};

class CStereoToStereoConverter final : public CChannelConverterOf<2, 2, anyLayout, CStereoToStereoConverter> {
public:
    static void frame(const In& in, Out& out) { out = in; }
};

class CStereoTo3ChannelConverter final
    : public CChannelConverterOf<2, 3, anyLayout, CStereoTo3ChannelConverter> {
public:
    static void frame(const In& in, Out& out) { std::copy_n(in.begin(), 2, out.begin()); }
};

class CStereoTo6ChannelConverter final
    : public CChannelConverterOf<2, 6, anyLayout, CStereoTo6ChannelConverter> {
public:
    static void frame(const In& in, Out& out) { std::copy_n(in.begin(), 2, out.begin()); }
};

class C3ChannelToMonoConverter final : public CChannelConverterOf<3, 1, anyLayout, C3ChannelToMonoConverter> {
public:
    static void frame(const In& in, Out& out) {
        out[0] = in[2];
        mix(out[0], in[0]);
        mix(out[0], in[1]);
    }
};

class C3ChannelToStereoConverter final
    : public CChannelConverterOf<3, 2, anyLayout, C3ChannelToStereoConverter> {
public:
    static void frame(const In& in, Out& out) {
        out[0] = out[1] = static_cast<Sample>(attenuate(in[2]));
        mix(out[0], in[0]);
        mix(out[1], in[1]);
    }
};

class C3ChannelTo3ChannelConverter final
    : public CChannelConverterOf<3, 3, anyLayout, C3ChannelTo3ChannelConverter> {
public:
    static void frame(const In& in, Out& out) { out = in; }
};

class C3ChannelTo6ChannelConverterAcmod4 final
    : public CChannelConverterOf<3, 6, layoutTwoOne, C3ChannelTo6ChannelConverterAcmod4> {
public:
    static void frame(const In& in, Out& out) { out = {in[0], in[1], 0, 0, in[2], in[2]}; }
};

class C3ChannelTo6ChannelConverter final
    : public CChannelConverterOf<3, 6, anyLayout, C3ChannelTo6ChannelConverter> {
public:
    static void frame(const In& in, Out& out) { std::copy_n(in.begin(), 3, out.begin()); }
};

class C4ChannelToStereoConverterAcmod5 final
    : public CChannelConverterOf<4, 2, layoutThreeOne, C4ChannelToStereoConverterAcmod5> {
public:
    static void frame(const In& in, Out& out) {
        out = {in[0], in[1]};
        mixAttenuated(out[0], in[2]);
        mixAttenuated(out[1], in[2]);
        mixAttenuated(out[0], in[3]);
        mixAttenuated(out[1], in[3]);
    }
};

class C4ChannelToStereoConverter final
    : public CChannelConverterOf<4, 2, anyLayout, C4ChannelToStereoConverter> {
public:
    static void frame(const In& in, Out& out) {
        out = {in[0], in[1]};
        mixAttenuated(out[0], in[2]);
        mixAttenuated(out[1], in[3]);
    }
};

class C4ChannelTo4ChannelConverter final
    : public CChannelConverterOf<4, 4, anyLayout, C4ChannelTo4ChannelConverter> {
public:
    static void frame(const In& in, Out& out) { out = in; }
};

/// Despite its name, the converter for every four-channel layout.
class C4ChannelTo6ChannelConverterAcmod6 final
    : public CChannelConverterOf<4, 6, anyLayout, C4ChannelTo6ChannelConverterAcmod6> {
public:
    static void frame(const In& in, Out& out) { out = {in[0], in[1], 0, 0, in[2], in[3]}; }
};

/// The 3/1 layout: the one surround channel feeds both surround outputs.
class C4ChannelTo6ChannelConverter final
    : public CChannelConverterOf<4, 6, layoutThreeOne, C4ChannelTo6ChannelConverter> {
public:
    static void frame(const In& in, Out& out) { out = {in[0], in[1], in[2], 0, in[3], in[3]}; }
};

class C5ChannelToStereoConverter final
    : public CChannelConverterOf<5, 2, anyLayout, C5ChannelToStereoConverter> {
public:
    static void frame(const In& in, Out& out) {
        out = {in[0], in[1]};
        mixAttenuated(out[0], in[2]);
        mixAttenuated(out[0], in[3]);
        mixAttenuated(out[1], in[2]);
        mixAttenuated(out[1], in[4]);
    }
};

class C5ChannelTo5ChannelConverter final
    : public CChannelConverterOf<5, 5, anyLayout, C5ChannelTo5ChannelConverter> {
public:
    static void frame(const In& in, Out& out) { out = in; }
};

class C5ChannelTo6Converter final : public CChannelConverterOf<5, 6, anyLayout, C5ChannelTo6Converter> {
public:
    static void frame(const In& in, Out& out) { out = {in[0], in[1], in[2], 0, in[3], in[4]}; }
};

class C6ChannelToMonoConverter final : public CChannelConverterOf<6, 1, anyLayout, C6ChannelToMonoConverter> {
public:
    static void frame(const In& in, Out& out) {
        out[0] = in[2];
        for (const int k : {0, 1, 4, 5}) mix(out[0], in[k]);
    }
};

class C6ChannelToStereoConverter final
    : public CChannelConverterOf<6, 2, anyLayout, C6ChannelToStereoConverter> {
public:
    /// Reads only the first six inputs of a frame, which may have more.
    static void frame(const auto& in, Out& out) {
        out = {in[0], in[1]};
        mixAttenuated(out[0], in[2]);
        mixAttenuated(out[0], in[4]);
        mixAttenuated(out[1], in[2]);
        mixAttenuated(out[1], in[5]);
    }
};

class C6ChannelTo3ChannelConverter final
    : public CChannelConverterOf<6, 3, anyLayout, C6ChannelTo3ChannelConverter> {
public:
    static void frame(const In& in, Out& out) {
        out = {in[0], in[1], in[2]};
        mixAttenuated(out[0], in[4]);
        mixAttenuated(out[1], in[5]);
    }
};

class C6ChannelTo6ChannelConverter final
    : public CChannelConverterOf<6, 6, anyLayout, C6ChannelTo6ChannelConverter> {
public:
    static void frame(const In& in, Out& out) { out = in; }
};

/// Drops inputs 6 and 7.
class C8ChannelToStereoConverter final
    : public CChannelConverterOf<8, 2, anyLayout, C8ChannelToStereoConverter> {
public:
    static void frame(const In& in, Out& out) { C6ChannelToStereoConverter::frame(in, out); }
};

class C8ChannelTo6ChannelConverter final
    : public CChannelConverterOf<8, 6, anyLayout, C8ChannelTo6ChannelConverter> {
public:
    static void frame(const In& in, Out& out) {
        std::copy_n(in.begin(), 6, out.begin());
        mixAttenuated(out[4], in[6]);
        mixAttenuated(out[5], in[7]);
    }
};

/// Makes one of each converter above, in the order in which they are searched.
std::vector<vora::P<CChannelConverter>> createChannelConverters();

/// The first converter whose channel counts match and whose layout code is acmod; failing that, the
/// first whose counts match and whose code is anyLayout; null when there is none either.
CChannelConverter* findChannelConverter(std::span<const vora::P<CChannelConverter>> converters,
                                        int sourceChannels, int destinationChannels, int acmod);

}  // namespace zel2::samplerateconverter
