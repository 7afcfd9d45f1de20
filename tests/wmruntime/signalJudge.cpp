/*
 * Measures decoded sound by arithmetic on interleaved samples scaled to full scale 1. PCM bytes
 * enter either through fromPcm, whose result feeds the level, lag and conversion functions, or
 * through largestDifference, which compares them as integers of their own width. The functions
 * share no mutable state and impose no order of calls on each other. Reads outside a signal count
 * as 0, so windows and shifted lags may run past either end.
 */
#include "signalJudge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace zel2::test::judge {

namespace {

// Both the answer for a window that cannot be measured and the floor for one that can: the
// logarithm of a zero amplitude would otherwise be minus infinity.
constexpr double silenceLevel = -200.0;
/// bestLag first aligns the energy of blocks of envelopeBlock frames, long against the tones'
/// periods so that a tone's phase hardly moves a block's energy, at every coarseStep-th lag; then
/// every lag within fineReach of the best of those.
constexpr long long envelopeBlock = 512;
constexpr long long coarseStep = 16;
// Coarse candidates lie 16 lags apart, so a lag between two of them is at most 8 from the nearer
// one; a reach below 8 would leave some lags untried.
constexpr long long fineReach = 64;

/// One sample of PCM, at full scale 1.
double sampleAt(const unsigned char* p, int bytesPerSample) {
    switch (bytesPerSample) {
        case 1:
            // Unsigned bytes centre on 128: 0 gives -1, 128 gives 0 and 255 gives 127/128.
            return (p[0] - 128) / 128.0;
        case 2:
            // The narrowing cast restores the sign: bytes 00 80 make 32768 as an int, -32768 as 16
            // bits, and so -1.
            return static_cast<std::int16_t>(p[0] | p[1] << 8) / 32768.0;
        case 3: {
            // The three bytes fill the top of a 32-bit word, so their sign bit becomes its sign
            // bit and the 32-bit divisor applies. FF FF FF becomes -256, which divided by 2^31 is
            // -1/8388608.
            const std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                                             static_cast<std::uint32_t>(p[1]) << 16 |
                                                             static_cast<std::uint32_t>(p[2]) << 24);
            return v / 2147483648.0;
        }
        case 4: {
            const std::int32_t v = static_cast<std::int32_t>(
                static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
            return v / 2147483648.0;
        }
        default:
            return 0.0;
    }
}

/// The sample as an integer of its own width, for comparing runs bit by bit.
long long integerAt(const unsigned char* p, int bytesPerSample) {
    long long value = 0;
    for (int i = bytesPerSample - 1; i >= 0; --i) value = value << 8 | p[i];
    if (bytesPerSample == 1) return value - 128;
    // Flipping the sign bit and subtracting its weight extends the sign: at 16 bits 0x8000 becomes
    // 0 - 32768 = -32768, and 0x7FFF becomes 65535 - 32768 = 32767.
    const long long sign = 1LL << (8 * bytesPerSample - 1);
    return (value ^ sign) - sign;
}

/// Two samples of one sign bend towards full scale instead of leaving it.
double mixed(double a, double b) {
    // For values up to 1 this equals 1 - (1 - a)(1 - b), which cannot exceed 1: 0.5 and 0.5 give
    // 0.75. Opposite signs need no bending, since their sum lies between them.
    if (a > 0 && b > 0) return a + b - a * b;
    if (a < 0 && b < 0) return a + b + a * b;
    return a + b;
}

}  // namespace

Signal fromPcm(std::span<const unsigned char> bytes, int rate, int channels, int bytesPerSample) {
    Signal signal{rate, channels, {}};
    if (channels <= 0 || bytesPerSample < 1 || bytesPerSample > 4) return signal;
    const std::size_t frame = static_cast<std::size_t>(channels * bytesPerSample);
    // Dividing before multiplying drops a partial frame, so that the sample count stays a multiple
    // of channels: 5 bytes of 8-bit stereo give 2 frames, 4 samples.
    const std::size_t count = bytes.size() / frame * static_cast<std::size_t>(channels);
    signal.samples.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        signal.samples.push_back(
            sampleAt(bytes.data() + i * static_cast<std::size_t>(bytesPerSample), bytesPerSample));
    return signal;
}

long long largestDifference(std::span<const unsigned char> a, std::span<const unsigned char> b,
                            int bytesPerSample) {
    if (a.size() != b.size() || bytesPerSample < 1) return -1;
    long long largest = 0;
    const std::size_t step = static_cast<std::size_t>(bytesPerSample);
    for (std::size_t i = 0; i + step <= a.size(); i += step)
        largest = std::max(largest, std::llabs(integerAt(a.data() + i, bytesPerSample) -
                                               integerAt(b.data() + i, bytesPerSample)));
    return largest;
}

double toneLevel(const Signal& signal, int channel, double frequency, long long begin, std::size_t count) {
    // The window's turn divides by count - 1, so a single frame cannot be measured.
    if (count < 2 || signal.rate <= 0) return silenceLevel;
    const double step = 2.0 * std::numbers::pi * frequency / signal.rate;
    double re = 0.0, im = 0.0, weights = 0.0;
    // The tone's phasor and the window's turn by one sample each step; exact enough over the
    // longest windows here (the error grows by about 1e-16 a step).
    const double turn = 2.0 * std::numbers::pi / static_cast<double>(count - 1);
    const double cosStep = std::cos(step), sinStep = std::sin(step), cosTurn = std::cos(turn),
                 sinTurn = std::sin(turn);
    double toneRe = 1.0, toneIm = 0.0, windowRe = 1.0, windowIm = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        // The Hann weight follows the window phasor's cosine: 0 at the first frame, 1 in the
        // middle and back to 0 at the last.
        const double w = 0.5 - 0.5 * windowRe;
        const double x = w * signal.at(begin + static_cast<long long>(i), channel);
        re += x * toneRe;
        im -= x * toneIm;
        weights += w;
        // Held in a temporary because the imaginary part below still needs the old real part; the
        // window's phasor is turned the same way.
        const double nextTone = toneRe * cosStep - toneIm * sinStep;
        toneIm = toneRe * sinStep + toneIm * cosStep;
        toneRe = nextTone;
        const double nextWindow = windowRe * cosTurn - windowIm * sinTurn;
        windowIm = windowRe * sinTurn + windowIm * cosTurn;
        windowRe = nextWindow;
    }
    // A sine of amplitude A correlates to A / 2 times the summed weights, hence the factor 2;
    // hypot makes the result independent of the tone's phase. With count 2 both weights are 0 and
    // the quotient is NaN, which fails the comparison below and yields the silence level.
    const double amplitude = 2.0 * std::hypot(re, im) / weights;
    return amplitude > 0 ? std::max(silenceLevel, 20.0 * std::log10(amplitude)) : silenceLevel;
}

long long bestLag(const Signal& reference, const Signal& output, long long begin, std::size_t count,
                  long long minLag, long long maxLag) {
    const int channels = std::min(reference.channels, output.channels);
    // The correlation at one lag, channel by channel: of the samples (stride 1), or of the energy
    // in blocks (stride envelopeBlock), which the tones hardly move.
    const auto score = [&](long long lag, long long stride, const auto& value) {
        double dot = 0.0, energy = 0.0;
        // Only whole strides inside the window count. With fewer than 512 frames the block pass
        // has nothing to sum, and every lag scores 0.
        for (long long n = begin; n + stride <= begin + static_cast<long long>(count); n += stride)
            for (int c = 0; c < channels; ++c) {
                const double r = value(reference, n, c), o = value(output, n + lag, c);
                dot += r * o;
                energy += o * o;
            }
        // The reference window's energy is the same at every lag, so leaving it out does not
        // change the ranking. A silent output window scores 0 instead of dividing by zero.
        return energy > 0 ? dot / std::sqrt(energy) : 0.0;
    };
    const auto sample = [](const Signal& s, long long n, int c) { return s.at(n, c); };
    // Running sums of the squared samples, so that a block's energy costs two look-ups.
    const auto runningEnergy = [channels](const Signal& s) {
        // Entry n holds the energy of the frames before n, hence one entry more than there are
        // frames.
        std::vector<std::vector<double>> sums(static_cast<std::size_t>(channels),
                                              std::vector<double>(s.frames() + 1, 0.0));
        for (int c = 0; c < channels; ++c)
            for (std::size_t n = 0; n < s.frames(); ++n) {
                const double v = s.at(static_cast<long long>(n), c);
                sums[static_cast<std::size_t>(c)][n + 1] = sums[static_cast<std::size_t>(c)][n] + v * v;
            }
        return sums;
    };
    const auto referenceEnergy = runningEnergy(reference), outputEnergy = runningEnergy(output);
    const auto envelope = [&](const Signal& s, long long n, int c) {
        // The sums are chosen by the signal's address, so score must hand on the caller's own
        // objects, not copies.
        const auto& sums = (&s == &reference ? referenceEnergy : outputEnergy)[static_cast<std::size_t>(c)];
        // Clamping makes frames outside the signal add no energy, matching the zeros that at gives
        // for samples.
        const auto at = [&](long long i) {
            return sums[static_cast<std::size_t>(
                std::clamp<long long>(i, 0, static_cast<long long>(sums.size()) - 1))];
        };
        return at(n + envelopeBlock) - at(n);
    };
    const auto search = [&](long long from, long long to, long long step, long long stride,
                            const auto& value) {
        long long best = from;
        // Lower than any score that occurs, so the first lag is taken even when its correlation is
        // negative. The strict comparison then lets the smallest of equally good lags win.
        double bestScore = -1e300;
        for (long long lag = from; lag <= to; lag += step)
            if (const double s = score(lag, stride, value); s > bestScore) {
                bestScore = s;
                best = lag;
            }
        return best;
    };
    const long long coarse = search(minLag, maxLag, coarseStep, envelopeBlock, envelope);
    // Clipped to the caller's range, because the coarse winner may lie within 64 lags of either
    // bound.
    return search(std::max(minLag, coarse - fineReach), std::min(maxLag, coarse + fineReach), 1, 1, sample);
}

Signal resampled(const Signal& signal, int rate) {
    Signal out{rate, signal.channels, {}};
    if (signal.rate <= 0 || rate <= 0) return out;
    // Rounded to the nearest frame: 44100 frames at 44100 Hz become 8000 at 8000 Hz.
    const std::size_t frames = static_cast<std::size_t>(
        std::llround(static_cast<double>(signal.frames()) * rate / static_cast<double>(signal.rate)));
    out.samples.reserve(frames * static_cast<std::size_t>(signal.channels));
    for (std::size_t n = 0; n < frames; ++n) {
        // From 44100 to 8000 Hz, output frame 1 falls at 5.5125, so it takes 0.4875 of frame 5 and
        // 0.5125 of frame 6. Past the last source frame the right neighbour reads as 0, so an
        // upsampled end leans towards silence.
        const double position = static_cast<double>(n) * signal.rate / rate;
        const long long left = static_cast<long long>(std::floor(position));
        const double part = position - static_cast<double>(left);
        for (int c = 0; c < signal.channels; ++c)
            out.samples.push_back(signal.at(left, c) * (1.0 - part) + signal.at(left + 1, c) * part);
    }
    return out;
}

Signal remixed(const Signal& signal, int channels) {
    Signal out{signal.rate, channels, {}};
    // Comes before the mapping so that any equal count, not just mono or stereo, passes through
    // whole. An unmodelled pair falls through both branches below and returns no samples, though
    // labelled with the requested count.
    if (channels == signal.channels) return signal;
    const std::size_t frames = signal.frames();
    const auto frame = [](std::size_t n) { return static_cast<long long>(n); };
    if (signal.channels == 1 && channels == 2) {
        for (std::size_t n = 0; n < frames; ++n)
            out.samples.insert(out.samples.end(), 2, signal.at(frame(n), 0));
    } else if (signal.channels == 2 && channels == 1) {
        for (std::size_t n = 0; n < frames; ++n)
            out.samples.push_back(mixed(signal.at(frame(n), 0), signal.at(frame(n), 1)));
    }
    return out;
}

}  // namespace zel2::test::judge
