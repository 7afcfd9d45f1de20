/*
 * Runs one decode through the loaded plug-in and turns the WAV file it leaves into a Sound that
 * tests can measure. One method fills the request and hands it to the kit's loop; the other builds
 * on it, reads the file back and deletes it.
 */
#include "pluginHost.h"

#include "support/media.h"
#include "zel2/host/wideText.h"

namespace zel2::test {

host::DecodeResult PluginTest::decode(const std::wstring& media, Format format, const std::wstring& out,
                                      double start) {
    host::DecodeRequest request;
    request.input = vora::test::mediaPath(media);
    request.output = out;
    request.rate = format.rate;
    request.channels = format.channels;
    request.bytesPerSample = format.bytesPerSample;
    request.start = start;
    return host::decodeToWav(plugin(), *log, request);
}

Sound PluginTest::decodedSound(const std::wstring& media, Format format, double start) {
    const std::wstring out = L"decoded.wav";
    const host::DecodeResult result = decode(media, format, out, start);
    EXPECT_EQ(result.outcome, host::DecodeResult::Outcome::complete)
        << std::string(media.begin(), media.end()) << ": " << host::toUtf8(result.message);
    // A decode that stopped early still goes on to be read, though the check above has already
    // marked the test as failed.
    if (result.outcome == host::DecodeResult::Outcome::failed) return {};
    Sound sound = readWav(out);
    DeleteFileW(out.c_str());
    return sound;
}

}  // namespace zel2::test
