#pragma once

#include <cstddef>
#include <span>
#include <vector>

// Judges decoded sound against a reference decode of the same file: the level of a tone on a
// channel, the lag that aligns two decodes, and what the plug-in's conversions are meant to do to a
// reference. Plain arithmetic on samples, without the system, so that it is tested on made signals.
namespace zel2::test::judge {

/// Interleaved samples, full scale at -1 and 1.
struct Signal {
    int rate = 0;
    int channels = 0;
    std::vector<double> samples;

    std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    /// 0 outside the signal, so that a window may run past either end.
    double at(long long frame, int channel) const {
        if (frame < 0 || frame >= static_cast<long long>(frames())) return 0.0;
        return samples[static_cast<std::size_t>(frame) * static_cast<std::size_t>(channels) +
                       static_cast<std::size_t>(channel)];
    }
};

/// PCM as the plug-in gives it and as ffmpeg writes WAV files: 8-bit unsigned, or 16, 24 or 32-bit
/// signed little-endian. A partial frame at the end is left out.
Signal fromPcm(std::span<const unsigned char> bytes, int rate, int channels, int bytesPerSample);

/// The largest difference between two runs of PCM of one format, in units of its lowest bit, sample
/// by sample; -1 when their lengths differ.
long long largestDifference(std::span<const unsigned char> a, std::span<const unsigned char> b,
                            int bytesPerSample);

/// The level of the sine at frequency on one channel over the frames [begin, begin + count), in dB
/// of full scale: a full-scale sine is 0 dB, half scale -6.02 dB. A Hann window keeps the other
/// tones of the signal and the edges of gating out of the measure. At most -200 dB for silence.
double toneLevel(const Signal& signal, int channel, double frequency, long long begin, std::size_t count);

/// The lag in [minLag, maxLag] at which output frame n + lag best matches reference frame n over
/// the reference frames [begin, begin + count): the largest correlation summed over the channels,
/// divided by the root of the output window's energy so that a louder stretch does not win by its
/// loudness alone. Both signals have one rate and one channel count. The search goes first by the
/// energy of blocks of 512 frames at every 16th lag, then frame by frame within 64 frames of the
/// best of those: a signal of one steady tone, which matches equally well a period later, needs
/// structure (gating) that its energy shows.
long long bestLag(const Signal& reference, const Signal& output, long long begin, std::size_t count,
                  long long minLag, long long maxLag);

/// The signal at another rate, by linear interpolation between neighbouring frames: the same length
/// in seconds; good for tones far below either rate's half (at 1 kHz in 22,050 Hz the level changes by
/// less than 0.03 dB).
Signal resampled(const Signal& signal, int rate);

/// The channel mapping of the plug-in's converter: mono to stereo copies the channel; stereo to mono
/// adds both, two samples of one sign bending towards full scale (a + b - a * b for positive ones)
/// so that the sum stays in range; an equal count is unchanged. Other counts are not modelled and
/// give an empty signal.
Signal remixed(const Signal& signal, int channels);

}  // namespace zel2::test::judge
