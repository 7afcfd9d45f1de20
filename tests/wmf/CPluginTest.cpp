/*
 * Checks the plug-in object that a host asks for names, extensions, sources and writers. Nearly
 * every test makes a CTestHost, sets which formats it allows, builds a CPlugin on it and compares
 * what the plug-in offers with a table of request flags and host switches. Further tests pass raw
 * parameter blocks to see how the size in their first word limits what is taken over, and follow
 * the log bridge that exists while plug-ins live. Sources and writers are created but not opened
 * here, so no media file is needed.
 */
#include "zel2/wmf/CPlugin.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "support/ZelTestHost.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/log/ILogManager.h"
#include "vora/uri/CURI.h"
#include "zel2/common/CVoraToZelLog.h"

namespace zel2::wmf {
namespace {

using common::IZELHost;
using common::IZELPlugin;
using test::CTestHost;
using vora::test::toUtf8;

constexpr int source = IZELPlugin::requestAudioSource;
constexpr int audio = IZELPlugin::requestAudioFormat;
constexpr int video = IZELPlugin::requestVideoFormat;
constexpr int mp3 = IZELHost::formatMp3;
constexpr int wma = IZELHost::formatWma;
constexpr int wmv = IZELHost::formatWmv;

// Joins the extensions with single spaces in the order the plug-in gives them, so one comparison
// covers content, order and duplicates.
std::string extensionsOf(CPlugin& plugin, int flags) {
    const auto extensions = plugin.getExtensions(flags);
    std::string list;
    for (int i = 0; i < extensions->getCount(); ++i)
        list += (i ? " " : "") + toUtf8(extensions->getExtension(i));
    return list;
}

// The file need not exist, as the tests only create objects from the URI.
vora::P<vora::IURI> fileUri(const char* name) {
    return vora::newObject<vora::CURI>(vora::String("file:///C:/tests/wmf/") + name);
}

TEST(CPlugin, NamesItselfAndItsCapabilitiesWhateverTheSwitches) {
    const auto host = vora::newObject<CTestHost>();
    // With each format switched off, the name and capabilities must still come out the same.
    host->formats = 0;
    CPlugin plugin(host.get());
    EXPECT_EQ(toUtf8(plugin.getName()), "zel2_wmf");
    EXPECT_EQ(plugin.getCapabilities(), 26);
    EXPECT_FALSE(plugin.operation5(1, 2));
}

TEST(CPlugin, OffersTheExtensionsThatRequestAndSwitchesAllow) {
    // An extension needs both its request flag and its host switch. A source request gives "wma"
    // under the wma switch and "mp3 qvtaudio" under the mp3 switch; an audio format request gives
    // "wma" alone, so {audio, mp3 | wmv} gives nothing.
    const struct {
        int flags;
        int formats;
        const char* extensions;
    } cases[] = {
        {source, wma | mp3, "wma mp3 qvtaudio"},
        {source | audio, wma | mp3, "wma mp3 qvtaudio"},  // "wma" once
        {source | audio | video, wma | mp3 | wmv, "wma mp3 qvtaudio wmv"},
        {source, mp3, "mp3 qvtaudio"},
        {source | video, wma, "wma"},
        {audio, mp3 | wmv, ""},
        {video, wmv, "wmv"},
        {0, wma | mp3 | wmv, ""},
    };
    for (const auto& [flags, formats, extensions] : cases) {
        const auto host = vora::newObject<CTestHost>();
        host->formats = formats;
        CPlugin plugin(host.get());
        EXPECT_EQ(extensionsOf(plugin, flags), extensions) << flags << " " << formats;
    }
}

TEST(CPlugin, MakesSourcesForTheFormatsTheHostAllows) {
    // The extension is compared without regard to case. "wma" needs the wma switch, "mp3" and
    // "qvtaudio" need the mp3 switch, and other names, even one with no extension, pass with no
    // switch set. Without the source flag nothing is made.
    const struct {
        const char* name;
        int flags;
        int formats;
        bool made;
    } cases[] = {
        {"a.wma", source, wma, true},        {"a.wma", source, mp3 | wmv, false},
        {"a.WMA", source, mp3, false},       {"a.mp3", source, mp3, true},
        {"a.MP3", source, wma | wmv, false}, {"a.qvtaudio", source, wma, false},
        {"a.QvtAudio", source, mp3, true},   {"a.wav", source, 0, true},
        {"noextension", source, 0, true},    {"a.wma", audio | video, wma, false},
    };
    for (const auto& [name, flags, formats, made] : cases) {
        const auto host = vora::newObject<CTestHost>();
        host->formats = formats;
        CPlugin plugin(host.get());
        const auto created = plugin.createSource(fileUri(name).get(), flags, 0, nullptr);
        EXPECT_EQ(created != nullptr, made) << name << " " << flags << " " << formats;
        if (created) {
            EXPECT_FALSE(created->isOpen());
            EXPECT_EQ(toUtf8(created->getPluginName()), "zel2_wmf");
        }
    }
    const auto host = vora::newObject<CTestHost>();
    // A null URI gives a null result instead of an exception.
    EXPECT_FALSE(CPlugin(host.get()).createSource(nullptr, source, 0, nullptr));
}

/// The format a source reports for a parameter block; errno as the creation left it.
struct Requested {
    int rate;
    int channels;
    int bytes;
    int error;
    bool operator==(const Requested&) const = default;
};

Requested requestedBy(const void* block) {
    const auto host = vora::newObject<CTestHost>();
    CPlugin plugin(host.get());
    // errno keeps its old value when a call succeeds, so it is cleared first and copied right
    // after the creation, before later calls can change it.
    errno = 0;
    const auto made = plugin.createSource(fileUri("a.wma").get(), source, 0, block);
    const int error = errno;
    auto* audioSource = dynamic_cast<common::IAudioSource*>(made.get());
    // A rate of -1 marks a missing source, which no expected value in the tests uses.
    if (!audioSource) return {-1, -1, -1, error};
    return {audioSource->getSampleRate(), audioSource->getChannels(), audioSource->getBytesPerSample(),
            error};
}

TEST(CPlugin, ReadsTheSourceBlockAsFarAsItGoes) {
    // The first word is the size in bytes, and words 2, 3 and 4 are rate, channels and bytes per
    // sample. A size of 20 covers all five words; 12 ends after the rate, so channels and sample
    // size stay 0.
    const std::int32_t twenty[] = {20, 7, 48000, 2, 3};
    const std::int32_t twelve[] = {12, 7, 22050, 2, 3};  // the words after the block are not read
    // 36 bytes, nine words, is still accepted in full; 40 is refused.
    const std::int32_t full[9] = {36, 0, 44100, 6, 4};
    const std::int32_t empty[] = {0, 0, 8000, 1, 1};
    const std::int32_t oversized[10] = {40, 0, 8000, 1, 1};
    const std::int32_t negative[] = {-4, 0, 8000, 1, 1};
    EXPECT_EQ(requestedBy(twenty), (Requested{48000, 2, 3, 0}));
    EXPECT_EQ(requestedBy(twelve), (Requested{22050, 0, 0, 0}));
    EXPECT_EQ(requestedBy(full), (Requested{44100, 6, 4, 0}));
    EXPECT_EQ(requestedBy(empty), (Requested{0, 0, 0, 0}));
    EXPECT_EQ(requestedBy(nullptr), (Requested{0, 0, 0, 0}));
    // A refused block does not stop the creation: the source exists with zeros for its format, and
    // errno alone tells of the refusal. A size of 0 or a null block gives the same zeros without
    // an error.
    EXPECT_EQ(requestedBy(oversized), (Requested{0, 0, 0, ERANGE}));
    EXPECT_EQ(requestedBy(negative), (Requested{0, 0, 0, ERANGE}));
}

TEST(CPlugin, MakesFormatsForTheFormatsTheHostAllows) {
    const struct {
        const char* name;
        int flags;
        int formats;
        const char* made;  // "audio", "video" or "" for none
    } cases[] = {
        {"a.wma", audio, wma, "audio"},
        {"a.wma", audio | video, wmv, ""},  // the audio branch refuses, and no video writer is tried
        {"a.mp3", audio, wma | wmv, ""},
        {"a.qvtaudio", audio, 0, "audio"},  // only ".mp3" is tested here
        {"a.wmv", video, wmv, "video"},
        {"a.wma", video, wmv, "video"},  // the video branch tests no extension
        {"a.wmv", video, wma | mp3, ""},
        {"a.wma", source, wma | mp3 | wmv, ""},
    };
    for (const auto& [name, flags, formats, made] : cases) {
        const auto host = vora::newObject<CTestHost>();
        host->formats = formats;
        CPlugin plugin(host.get());
        const auto created = plugin.createFormat(fileUri(name).get(), flags, 0, nullptr);
        // The cast tells which kind of writer was made; a null pointer fails both casts and gives
        // the empty string.
        const std::string kind = dynamic_cast<common::IAudioFormat*>(created.get())   ? "audio"
                                 : dynamic_cast<common::IVideoFormat*>(created.get()) ? "video"
                                                                                      : "";
        EXPECT_EQ(kind, made) << name << " " << flags << " " << formats;
        if (created) {
            EXPECT_FALSE(created->isOpen());
        }
    }
}

TEST(CPlugin, ReadsTheWriterBlocks) {
    const auto host = vora::newObject<CTestHost>();
    CPlugin plugin(host.get());
    // Sets the first word to 120, the size of the 30 words, and the others to 0. Word 24 lies at
    // byte 96.
    std::int32_t block[30] = {120};
    block[24] = 48000;  // offsets 96, 100 and 104
    block[25] = 2;
    block[26] = 3;
    errno = 0;
    const auto made = plugin.createFormat(fileUri("a.wma").get(), audio, 0, block);
    auto* wmaFormat = dynamic_cast<common::IAudioFormat*>(made.get());
    ASSERT_TRUE(wmaFormat);
    EXPECT_EQ(wmaFormat->getSampleRate(), 48000);
    EXPECT_EQ(wmaFormat->getChannels(), 2);
    EXPECT_EQ(wmaFormat->getBytesPerSample(), 3);
    EXPECT_EQ(errno, 0);

    block[0] = 200;  // declares more than the capacity: not copied
    const auto oversized = plugin.createFormat(fileUri("a.wma").get(), audio, 0, block);
    EXPECT_EQ(dynamic_cast<common::IAudioFormat*>(oversized.get())->getSampleRate(), 0);
    EXPECT_EQ(errno, ERANGE);

    // A marker the video writer must not take over: word 1 is 0 in its copy, which shows that
    // nothing of a refused block was copied.
    block[1] = 640;
    // A size above the capacity and a negative one are refused alike.
    for (const std::int32_t size : {200, -1}) {
        block[0] = size;
        errno = 0;
        const auto video =
            plugin.createFormat(fileUri("a.wmv").get(), IZELPlugin::requestVideoFormat, 0, block);
        auto* wmvFormat = dynamic_cast<common::IVideoFormat*>(video.get());
        ASSERT_TRUE(wmvFormat);
        EXPECT_EQ(errno, ERANGE) << size;
        const auto* copy = static_cast<const std::int32_t*>(wmvFormat->getParameters());
        // The writer's copy carries its own full size, not the 200 or -1 the caller declared.
        EXPECT_EQ(copy[0], 120) << size;
        EXPECT_EQ(copy[1], 0) << size;  // the rest stays zero
    }
}

TEST(CPlugin, ConnectsTheLibraryLogToTheHostLogWhileItLives) {
    const auto host = vora::newObject<CTestHost>();
    {
        CPlugin first(host.get());
        CPlugin second(host.get());  // the same host log gets one bridge
        // Level 2 of the library log arrives as level 1 of the host log. With a bridge for each
        // plug-in the line would appear twice.
        vora::ILogManager::get()->log(2, "test", "a warning", -1, -1);
        EXPECT_EQ(host->log->writes, (std::vector<std::string>{"1 a warning"}));
    }
    // Both plug-ins are gone, so the count stays at the one line written before.
    vora::ILogManager::get()->log(3, "test", "after the plug-ins", -1, -1);
    EXPECT_EQ(host->log->writes.size(), 1u);

    host->log = nullptr;  // a host without a log gets no bridge, and that is no error
    CPlugin quiet(host.get());
    EXPECT_FALSE(common::CVoraToZelLog::registerForHostLog(nullptr));
}

TEST(CPlugin, RefusesANullHost) {
    EXPECT_THROW(CPlugin(nullptr), vora::CInvalidArgError);
}

}  // namespace
}  // namespace zel2::wmf
