/*
 * Turns PCM bytes into one float series per channel and measures the loudness and pitch of such a
 * series. readWav loads a whole file, checks its headers and hands the data chunk to fromPcm,
 * which splits the interleaved frames with sampleAt. The measuring functions each take a span of
 * samples and keep nothing between calls. amplitudeAt sums against one given frequency, while
 * dominantFrequency searches an FFT spectrum; both fade the samples with a Hann window first.
 */
#include "support/sound.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>
#include <stdexcept>

namespace zel2::test {

namespace {

// Starts at the highest byte, so the bytes 34 12 give 0x1234. The caller makes sure that the bytes
// are there; four are the most the result can hold.
std::uint32_t little(const unsigned char* at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
    return value;
}

/// One sample, scaled so that full scale is 1.
float sampleAt(const unsigned char* at, int bytesPerSample) {
    // Each form is divided by the size of its negative full scale, so the lowest value gives
    // exactly -1. For 8 bits the middle is 128: 0 gives -1, 128 gives 0 and 255 gives 127/128.
    switch (bytesPerSample) {
        case 1:
            return (static_cast<float>(at[0]) - 128.0f) / 128.0f;
        case 2:
            // The 16-bit cast brings the sign back: 0x8000 becomes -32768, hence -1.
            return static_cast<float>(static_cast<std::int16_t>(little(at, 2))) / 32768.0f;
        case 3:
            // The top byte's sign, shifted down: an arithmetic shift of the 32-bit value.
            return static_cast<float>(static_cast<std::int32_t>(little(at, 3) << 8) >> 8) / 8388608.0f;
        case 4:
            // Divided as a double, because a float cannot hold 32 significant bits; the value is
            // rounded once, at the final cast.
            return static_cast<float>(static_cast<std::int32_t>(little(at, 4)) / 2147483648.0);
    }
    throw std::invalid_argument("no PCM form has " + std::to_string(bytesPerSample) + " bytes per sample");
}

// The window is 0 at both ends and rises to 1 in the middle. A length of 1 would divide 0 by 0;
// both callers ask for at least 2.
std::vector<float> hann(std::size_t length) {
    std::vector<float> window(length);
    for (std::size_t n = 0; n < length; ++n)
        window[n] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / (length - 1)));
    return window;
}

/// In place, radix 2; the size is a power of two.
void fft(std::vector<std::complex<double>>& values) {
    const std::size_t n = values.size();
    // Puts the values into bit-reversed order, with j counting in reversed bits: for n = 8 it runs
    // 4, 2, 6, 1, 5, 3, 7. Swapping only when i < j moves each pair once; a second swap would undo
    // the first.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(values[i], values[j]);
    }
    // Each pass joins neighbouring transforms of length / 2 into one of length, so n = 8 takes
    // passes of 2, 4 and 8.
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> step =
            std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(length));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> turn = 1.0;
            for (std::size_t k = 0; k < length / 2; ++k) {
                // Both inputs are copied before either place is written, since both results need
                // both of them.
                const std::complex<double> even = values[start + k];
                const std::complex<double> odd = values[start + k + length / 2] * turn;
                values[start + k] = even + odd;
                values[start + k + length / 2] = even - odd;
                turn *= step;
            }
        }
    }
}

}  // namespace

Sound Sound::slice(double from, double to) const {
    Sound part;
    part.rate = rate;
    part.bytesPerSample = bytesPerSample;
    // Times before the start count as 0 and times past the end as the frame count. Fractions of a
    // frame are cut off: 0.5 s at 44100 Hz is frame 22050.
    const auto frameAt = [&](double seconds) {
        return std::clamp<std::size_t>(static_cast<std::size_t>(std::max(0.0, seconds) * rate), 0, frames());
    };
    const std::size_t first = frameAt(from);
    // An end before the start gives an empty part instead of a reversed range.
    const std::size_t last = std::max(first, frameAt(to));
    // The limits come from the first channel's length, so all channels must be equally long.
    for (const auto& channel : channels)
        part.channels.emplace_back(channel.begin() + static_cast<std::ptrdiff_t>(first),
                                   channel.begin() + static_cast<std::ptrdiff_t>(last));
    return part;
}

Sound fromPcm(const void* data, std::size_t size, int rate, int channels, int bytesPerSample) {
    if (channels < 1) throw std::invalid_argument("a sound needs a channel");
    Sound sound;
    sound.rate = rate;
    sound.bytesPerSample = bytesPerSample;
    // Two channels of 2 bytes make a 4-byte frame, so 10 bytes hold 2 frames and the last 2 bytes
    // are left out. bytesPerSample must be at least 1, as the frame size is a divisor.
    const std::size_t frameBytes = static_cast<std::size_t>(channels) * bytesPerSample;
    const std::size_t frames = size / frameBytes;
    sound.channels.assign(static_cast<std::size_t>(channels), std::vector<float>(frames));
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t frame = 0; frame < frames; ++frame)
        for (int c = 0; c < channels; ++c)
            sound.channels[c][frame] =
                sampleAt(bytes + frame * frameBytes + c * bytesPerSample, bytesPerSample);
    return sound;
}

Sound readWav(const std::wstring& path) {
    const std::string name(path.begin(), path.end());  // for messages; the paths of tests are ASCII
    // The pointer closes the file on every way out, including the throws below; for a null file
    // fclose is not called.
    const std::unique_ptr<FILE, int (*)(FILE*)> file(_wfopen(path.c_str(), L"rb"), fclose);
    if (!file) throw std::runtime_error(name + ": cannot open");
    std::vector<unsigned char> bytes;
    unsigned char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + got);
    // The length is tested first, because the comparisons read up to byte 12.
    if (bytes.size() < 12 || std::memcmp(&bytes[0], "RIFF", 4) != 0 || std::memcmp(&bytes[8], "WAVE", 4) != 0)
        throw std::runtime_error(name + ": no RIFF WAVE header");
    // The RIFF size leaves out its own field and the tag before it: a file of 144 bytes says 136.
    // Adding 8ull makes the sum 64 bits wide, so a size near 2^32 cannot wrap round to a small
    // one.
    if (little(&bytes[4], 4) + 8ull != bytes.size())
        throw std::runtime_error(name + ": the RIFF size " + std::to_string(little(&bytes[4], 4)) +
                                 " does not match the file's " + std::to_string(bytes.size()) + " bytes");
    int rate = 0, channels = 0, bits = 0;
    // Each chunk has a 4-byte name, a 4-byte size and then its body; fewer than 8 bytes at the end
    // are ignored.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = little(&bytes[at + 4], 4);
        const std::size_t body = at + 8;
        // The loop condition keeps body within the file, so this subtraction cannot wrap, whereas
        // body + size could where std::size_t has 32 bits.
        if (size > bytes.size() - body) throw std::runtime_error(name + ": a chunk runs past the end");
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0) {
            if (size < 16) throw std::runtime_error(name + ": short fmt chunk");
            const std::uint32_t tag = little(&bytes[body], 2);
            // The extensible form names its sub-format by a GUID whose first two bytes are the tag.
            const bool pcm = tag == 1 || (tag == 0xFFFE && size >= 40 && little(&bytes[body + 24], 2) == 1);
            if (!pcm)
                throw std::runtime_error(name + ": not integer PCM (format " + std::to_string(tag) + ")");
            channels = static_cast<int>(little(&bytes[body + 2], 2));
            rate = static_cast<int>(little(&bytes[body + 4], 4));
            bits = static_cast<int>(little(&bytes[body + 14], 2));
            const std::uint32_t blockAlign = little(&bytes[body + 12], 2);
            // The derived fields must agree with the basic ones: 16-bit stereo at 44100 Hz needs a
            // block of 4 bytes and 176400 bytes a second. Refusing 0 channels also lets 0 mean "no
            // fmt chunk yet" further down.
            if (channels < 1 || bits % 8 != 0 || bits < 8 || bits > 32 ||
                blockAlign != static_cast<std::uint32_t>(channels * bits / 8) ||
                little(&bytes[body + 8], 4) != blockAlign * static_cast<std::uint32_t>(rate))
                throw std::runtime_error(name + ": inconsistent fmt chunk");
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            if (channels == 0) throw std::runtime_error(name + ": data before fmt");
            return fromPcm(&bytes[body], size, rate, channels, bits / 8);
        }
        // Chunks start at even offsets, and the size does not count the padding byte: a body of 5
        // bytes takes up 6.
        at = body + size + size % 2;
    }
    throw std::runtime_error(name + ": no data chunk");
}

double rms(std::span<const float> samples) {
    if (samples.empty()) return 0.0;
    double sum = 0;
    for (const float s : samples) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

double amplitudeAt(std::span<const float> samples, int rate, double frequency) {
    if (samples.size() < 2) return 0.0;
    const std::vector<float> window = hann(samples.size());
    std::complex<double> sum = 0.0;
    double weight = 0.0;
    // The turn for one sample: 440 Hz at a rate of 48000 is 3.3 degrees.
    const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi * frequency / rate);
    std::complex<double> turn = 1.0;
    for (std::size_t n = 0; n < samples.size(); ++n) {
        sum += static_cast<double>(samples[n]) * window[n] * turn;
        weight += window[n];
        // Renormalised now and then, so that rounding does not shrink the turn over long sums.
        turn *= step;
        if (n % 1024 == 1023) turn /= std::abs(turn);
    }
    // A real sine has half its amplitude at the positive frequency and half at the negative one,
    // and only one of them is summed, hence the 2. Dividing by the window's sum takes out its
    // damping.
    return 2 * std::abs(sum) / weight;
}

double dominantFrequency(std::span<const float> samples, int rate) {
    // The FFT needs a power of two: of 50000 samples the first 32768 are used.
    std::size_t n = 1;
    while (n * 2 <= std::min<std::size_t>(samples.size(), 1 << 16)) n *= 2;
    if (n < 64) return 0.0;
    const std::vector<float> window = hann(n);
    std::vector<std::complex<double>> values(n);
    for (std::size_t i = 0; i < n; ++i) values[i] = static_cast<double>(samples[i]) * window[i];
    fft(values);
    // Bin 0 is left out, so a constant offset cannot win as the peak. Staying below n / 2 avoids
    // the mirrored half and keeps both neighbours of the peak inside the array.
    std::size_t peak = 1;
    for (std::size_t k = 2; k < n / 2; ++k)
        if (std::abs(values[k]) > std::abs(values[peak])) peak = k;
    const double centre = std::abs(values[peak]);
    // A sine of amplitude a reaches about a * n / 4 in its bin, so the limit grows with n and
    // stands for an amplitude near 4e-9.
    if (centre < 1e-9 * static_cast<double>(n)) return 0.0;
    // A parabola through the logarithms of the peak and its neighbours puts the peak between bins;
    // for the Hann window's main lobe it is off by a small fraction of a bin.
    const double left = std::log(std::abs(values[peak - 1]) + 1e-300);
    // The tiny addend keeps the logarithm finite when a neighbouring bin is exactly 0.
    const double right = std::log(std::abs(values[peak + 1]) + 1e-300);
    const double middle = std::log(centre);
    const double curvature = left - 2 * middle + right;
    // The peak moves towards the higher neighbour: with logarithms -1, 0 and -2 the offset is
    // about -0.17 bins. Without a downward curve there is no top to find, and the bin's centre
    // stands.
    const double offset = curvature < 0 ? 0.5 * (left - right) / curvature : 0.0;
    return (static_cast<double>(peak) + offset) * rate / static_cast<double>(n);
}

}  // namespace zel2::test
