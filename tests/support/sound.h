#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

// Judging decoded audio the way a listener would: how long it is, how loud, at which pitch, and on
// which channel. Exact enough to tell 440 Hz from 880 Hz, or a level of 0.5 from 0.25, quickly; it is
// no measuring instrument.
namespace zel2::test {

/// PCM sound held as one series of samples a channel, each scaled to -1 .. 1.
struct Sound {
    int rate = 0;
    /// The sample size the sound came in (what a WAV file's header says).
    int bytesPerSample = 0;
    std::vector<std::vector<float>> channels;

    int channelCount() const { return static_cast<int>(channels.size()); }
    std::size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
    double seconds() const { return rate > 0 ? static_cast<double>(frames()) / rate : 0.0; }
    /// The part from `from` to `to` seconds, cut to the sound's own length.
    Sound slice(double from, double to) const;
};

/// Interleaved PCM in the sample forms of WAV: 8-bit unsigned, 16, 24 and 32-bit signed
/// little-endian. A partial frame at the end is dropped.
Sound fromPcm(const void* data, std::size_t size, int rate, int channels, int bytesPerSample);

/// A PCM WAV file, in the plain form or the extensible one with the PCM sub-format; chunks other
/// than "fmt " and "data" are skipped. Throws std::runtime_error saying what is wrong with the file.
Sound readWav(const std::wstring& path);

/// The root mean square; a sine of amplitude a gives a / sqrt(2).
double rms(std::span<const float> samples);
/// The amplitude of the sine at that frequency in the samples (a Hann-windowed Fourier sum at that
/// one frequency): 0.5 for 0.5 sin(2 pi f t), near 0 when that pitch is absent.
double amplitudeAt(std::span<const float> samples, int rate, double frequency);
/// The frequency of the strongest sine in Hz, within a hertz or so: the peak of a Hann-windowed
/// spectrum of the first 2^16 samples at most, refined between bins. 0 for silence or fewer than
/// 64 samples.
double dominantFrequency(std::span<const float> samples, int rate);

}  // namespace zel2::test
