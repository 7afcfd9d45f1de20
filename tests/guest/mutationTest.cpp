// Damaged input from a fixed seed: media files read through the DLL, URI, JSON and XML texts and
// serialised pictures. Every case ends in a result or a library error, never in a crash, a foreign
// exception or a hang; a watchdog ends the run and names the case rather than let CI wait.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "guestHost.h"
#include "support/DataStreams.h"
#include "support/media.h"
#include "vora/core/CException.h"
#include "vora/core/queryInterface.h"
#include "vora/stores/CJsonParser.h"
#include "vora/stores/CJsonPrinter.h"
#include "vora/stores/CJsonValueStore.h"
#include "vora/stores/CXmlValueStore.h"
#include "vora/streams/CMemoryBlock.h"
#include "vora/streams/CMemoryIOStream.h"
#include "vora/streams/CMemoryManager.h"
#include "vora/system/IPathes.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/values/CVariantMap.h"
#include "vora/values/IEnum.h"
#include "zel2/common/CRGBPicture.h"
#include "zel2/host/decodeToWav.h"
#include "zel2/host/wideText.h"
#include "zel2_standin/control.h"

namespace zel2::test {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<unsigned char>;

constexpr std::uint32_t seed = 20261229;
/// Far beyond what a case takes on the emulated target; a case that runs this long hangs.
constexpr auto caseLimit = 60s;

/// Ends the process, naming the case, when one case runs longer than caseLimit: a hang fails
/// the test instead of holding CI until its time-out.
class Watchdog {
public:
    Watchdog()
        : thread_([this] {
              std::unique_lock lock(mutex_);
              while (!stopping_) {
                  changed_.wait_for(lock, 200ms);
                  if (running_ && std::chrono::steady_clock::now() - started_ > caseLimit) {
                      std::fprintf(stderr, "mutation case %s #%d (seed %u) did not end in %lld s\n",
                                   kind_.c_str(), index_, seed, static_cast<long long>(caseLimit.count()));
                      std::fflush(stderr);
                      TerminateProcess(GetCurrentProcess(), 3);
                  }
              }
          }) {}
    ~Watchdog() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    void begin(const std::string& kind, int index) {
        const std::lock_guard lock(mutex_);
        kind_ = kind;
        index_ = index;
        started_ = std::chrono::steady_clock::now();
        running_ = true;
    }
    void end() {
        const std::lock_guard lock(mutex_);
        running_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    bool running_ = false;
    std::string kind_;
    int index_ = 0;
    std::chrono::steady_clock::time_point started_;
    std::thread thread_;
};

/// A few changes to the bytes, of the kinds that break parsers: bits and bytes overwritten, runs
/// cut out, doubled or cut short, and tokens of the format put in at random places. Changes fall
/// within the first `focus` bytes three times in four when focus is given.
Bytes mutate(Bytes bytes, std::mt19937& random, const std::vector<std::string>& tokens,
             std::size_t focus = 0) {
    const auto pick = [&](std::size_t size) -> std::size_t {
        if (size == 0) return 0;
        const std::size_t range = focus && focus < size && random() % 4 != 0 ? focus : size;
        return random() % range;
    };
    static constexpr unsigned char edges[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) {
        const std::size_t at = pick(bytes.size());
        switch (random() % 7) {
            case 0:
                if (!bytes.empty()) bytes[at] ^= static_cast<unsigned char>(1u << (random() % 8));
                break;
            case 1:
                if (!bytes.empty()) bytes[at] = edges[random() % std::size(edges)];
                break;
            case 2:
                if (!bytes.empty()) bytes[at] = static_cast<unsigned char>(random());
                break;
            case 3: {  // a run cut out
                const std::size_t length = std::min<std::size_t>(1 + random() % 16, bytes.size() - at);
                bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
                break;
            }
            case 4: {  // a run doubled
                const std::size_t length = std::min<std::size_t>(1 + random() % 64, bytes.size() - at);
                const Bytes run(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
                break;
            }
            case 5:  // cut short
                bytes.resize(at);
                break;
            default: {
                const std::string& token = tokens[random() % tokens.size()];
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), token.begin(), token.end());
                break;
            }
        }
    }
    return bytes;
}

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes readFile(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::wstring& path, const Bytes& bytes) {
    std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

vora::String utf8(const Bytes& bytes) {
    return vora::stringFromUTF8(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

/// How the cases of one kind ended.
struct Tally {
    int results = 0;
    int errors = 0;
};

class Mutation : public GuestTest {
protected:
    /// Runs each case under the watchdog; a library error is an ending, anything else thrown fails
    /// the test with the case's number.
    void run(const std::string& kind, int count, const std::function<void(int, std::mt19937&)>& body) {
        std::mt19937 random(seed + static_cast<std::uint32_t>(std::hash<std::string>{}(kind)&0xFFFF));
        Tally tally;
        for (int i = 0; i < count; ++i) {
            watchdog_.begin(kind, i);
            try {
                body(i, random);
                ++tally.results;
            } catch (const vora::CException&) {
                ++tally.errors;
            } catch (...) {
                ADD_FAILURE() << kind << " #" << i << " (seed " << seed
                              << ") ended in an error that is not the library's: "
                              << host::toUtf8(host::describeCurrentException());
            }
            watchdog_.end();
        }
        // Both endings are met, so the mutations neither always break the input nor never do.
        EXPECT_GT(tally.results, 0) << kind;
        EXPECT_GT(tally.errors, 0) << kind;
    }

    Watchdog watchdog_;
};

TEST_F(Mutation, MediaFilesReadThroughTheDllEndInSoundOrAnError) {
    const auto library = load();
    common::IZELPlugin& plugin = *library->plugin();
    // The heads of the files, so that each case reads a second or so of sound: the headers, the
    // first packets and the end of the file are where damage tells.
    struct Seed {
        const wchar_t* media;
        const wchar_t* copy;
        std::size_t keep;
    };
    const Seed seeds[] = {{L"tone-stereo.wma", L"mutant.wma", 24000},
                          {L"tone-mono.mp3", L"mutant.mp3", 9000}};
    const std::vector<std::string> tokens = {std::string("\x30\x26\xB2\x75", 4), std::string("\xFF\xFB", 2),
                                             std::string(8, '\xFF'), std::string(8, '\0'), "ID3\x04"};
    for (const Seed& s : seeds) {
        Bytes original = readFile(vora::test::mediaPath(s.media));
        ASSERT_GT(original.size(), s.keep);
        original.resize(s.keep);
        const auto uri = host::fileURI(s.copy);
        run(host::toUtf8(s.copy), 120, [&](int, std::mt19937& random) {
            writeFile(s.copy, mutate(original, random, tokens, 512));
            host::SourceParameters parameters;
            parameters.rate = 22050;
            parameters.channels = 2;
            parameters.bytesPerSample = 2;
            const auto made =
                plugin.createSource(uri.get(), common::IZELPlugin::requestAudioSource, 0, &parameters);
            auto* source = dynamic_cast<common::IAudioSource*>(made.get());
            ASSERT_NE(source, nullptr);
            try {
                source->open();
                // A chunk read never throws; a damaged one is logged and ends the reading.
                for (int chunk = 0; chunk < 250; ++chunk) {
                    const auto read = source->getNextAudioChunk();
                    if (!read) break;
                    ASSERT_GE(read->getSize(), 0);
                    ASSERT_TRUE(read->getSize() == 0 || read->getData());
                }
            } catch (...) {
                source->close();
                EXPECT_EQ(standin::liveObjects(), 0) << standin::liveObjectNames();
                throw;
            }
            source->close();
            EXPECT_EQ(standin::liveObjects(), 0) << standin::liveObjectNames();
        });
    }
    DeleteFileW(L"mutant.wma");
    DeleteFileW(L"mutant.mp3");
}

TEST_F(Mutation, UriTextsParseOrFailAsPaths) {
    const std::string seeds[] = {
        "file:///C:/tests/media/tone%20stereo.wma",
        "http://user:secret@example.org:8080/a/b/../c/./d.txt?x=1&y=%C3%A9#part",
        "file://server/share/folder/name.tar.gz",
        "file:///C:/Program%20Files/a%25b/%E2%82%AC.wma",
        "file:/D:/relative/../x.mp3",
        "registry://HKEY_CURRENT_USER/Software/zel2/settings",
        "winresicon://shell32.dll/-3?size=32",
        "shellid://AQID/BAUG",
        "../up/and/over;p=1?q#f",
        "//authority.only",
        "mailto:someone@example.org",
        "http://[fe80::1%25eth0]:80/",
    };
    const std::vector<std::string> tokens = {"%",  "%2", "%ZZ", "%C3", "%00",      ":",
                                             "//", "/",  "?",   "#",   "@",        "[",
                                             "]",  "..", ".",   ";",   "\xC3\xA9", "\xF0\x9F\x8E\xB5",
                                             " ",  "\\"};
    const auto base = vora::newObject<vora::CURI>(vora::String("http://host/a/b/c?q"));
    run("uri", 400, [&](int i, std::mt19937& random) {
        const std::string& text = seeds[static_cast<std::size_t>(i) % std::size(seeds)];
        const auto uri = vora::newObject<vora::CURI>(utf8(mutate(bytesOf(text), random, tokens)));
        // Every part, the text forms, the walk up and a resolution against a base.
        (void)uri->getScheme();
        (void)uri->getAuthority();
        (void)uri->getUserInfo();
        (void)uri->getHost();
        (void)uri->getPort();
        (void)uri->getPath();
        (void)uri->getName();
        (void)uri->getBaseName();
        (void)uri->getExtension();
        (void)uri->getDirectory();
        (void)uri->getQuery();
        (void)uri->getFragment();
        (void)uri->toASCIIString();
        (void)uri->toUTF8String();
        if (uri->hasQuery()) {
            const auto parameters = uri->getQueryParameters();
            while (parameters && parameters->hasMoreElements()) parameters->nextElement();
        }
        (void)uri->getParentURI();
        // A Windows path where the text makes one; text that cannot be one is a URI error.
        if (uri->isScheme("file")) (void)vora::IPathes::get()->uriToPath(uri.get(), 0);
        const auto resolved = uri->clone();
        resolved->resolve(base.get());
        EXPECT_TRUE(vora::newObject<vora::CURI>(resolved->toUTF8String())->equals(resolved.get()))
            << host::toUtf8(host::toWide(resolved->toUTF8String()));
    });
}

TEST_F(Mutation, JsonTextsParseOrFail) {
    const std::string seeds[] = {
        R"({"name": "Alpha", "count": 3, "ratio": -1.5e-3, "on": true, "off": false, "none": null,)"
        R"( "list": [1, [2, [3, {}]], "x\u00e9\ud83c\udfb5\n"], "window": {"x": 10, "y": 20}})",
        R"([{"a": []}, {"b": {"c": {"d": "\"quoted\" \\ back"}}}, 12345678901234567890, 0.0])",
    };
    const std::vector<std::string> tokens = {"{",         "}", "[",  "]",  "\"",    "\\",          "\\u",
                                             "\\ud800",   ":", ",",  "-",  "1e999", "0x",          "NaN",
                                             "-Infinity", "#", "//", "/*", "\xC3",  "\xEF\xBB\xBF"};
    run("json", 400, [&](int i, std::mt19937& random) {
        const Bytes text =
            mutate(bytesOf(seeds[static_cast<std::size_t>(i) % std::size(seeds)]), random, tokens);
        vora::CJsonParser parser;
        const auto parsed = parser.parse(utf8(text));
        (void)vora::CJsonPrinter(false).print(parsed.get());
        // The store over the same bytes, and what a caller reads of it.
        const auto store = vora::newObject<vora::CJsonValueStore>(vora::newObject<vora::CVariantMap>(),
                                                                  vora::IValueStore::accessRead);
        const auto block = vora::newObject<vora::CMemoryBlock>(static_cast<int>(text.size()), text.data());
        store->load(vora::newObject<vora::CMemoryIOStream>(block.get(), nullptr).get());
        for (const auto keys = store->enumValueKeys(); keys->hasMoreElements();) {
            const auto key =
                vora::queryInterface<vora::IString>(const_cast<vora::IBase*>(keys->nextElement().get()));
            (void)store->getString(vora::String(key), vora::String(), nullptr);
            (void)store->getDouble(vora::String(key), 0.0, nullptr);
        }
        if (store->hasSubStore("window"))
            (void)store->openSubStore("window", vora::IValueStore::accessRead)->getInt32("x", 0, nullptr);
        const auto out = vora::newObject<vora::CMemoryIOStream>();
        store->store(out.get());
    });
}

TEST_F(Mutation, XmlStoreFilesLoadOrFail) {
    const std::string seeds[] = {
        "\xEF\xBB\xBF<valuestore name=\"Alpha\" count=\"3\" ratio=\"0.25\" on=\"true\" data=\"AQIDBA\">\n"
        "\t<window x=\"10\" y=\"-20\">\n\t\t<inner text=\"a &amp; b &#233; &#x1F3B5;\" />\n\t</window>\n"
        "</valuestore>\n",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- settings -->\n<valuestore><a b=\"1\"/><![CDATA[x]]>"
        "</valuestore>",
    };
    const std::vector<std::string> tokens = {"<",         ">",   "/>", "</", "&",    "&amp;",       "&#",
                                             "&#x",       ";",   "\"", "'",  "=",    "<!--",        "-->",
                                             "<![CDATA[", "]]>", "<?", "?>", "\xC3", "\xEF\xBB\xBF"};
    const auto uri = host::fileURI(L"mutant.xml");
    run("xml", 300, [&](int i, std::mt19937& random) {
        writeFile(L"mutant.xml",
                  mutate(bytesOf(seeds[static_cast<std::size_t>(i) % std::size(seeds)]), random, tokens));
        const auto store = vora::newObject<vora::CXmlValueStore>(uri.get(), vora::IValueStore::accessRead);
        for (const auto keys = store->enumValueKeys(); keys->hasMoreElements();) {
            const auto key =
                vora::queryInterface<vora::IString>(const_cast<vora::IBase*>(keys->nextElement().get()));
            (void)store->getString(vora::String(key), vora::String(), nullptr);
            (void)store->getBool(vora::String(key), false, nullptr);
            (void)store->loadBinary(vora::String(key), nullptr, nullptr);
        }
        (void)store->getInt32("count", 0, nullptr);
        (void)store->getDouble("ratio", 0.0, nullptr);
        for (const auto keys = store->enumSubStoreKeys(); keys->hasMoreElements();) {
            const auto key =
                vora::queryInterface<vora::IString>(const_cast<vora::IBase*>(keys->nextElement().get()));
            (void)store->openSubStore(vora::String(key), vora::IValueStore::accessRead)->enumValueKeys();
        }
    });
    DeleteFileW(L"mutant.xml");
}

TEST_F(Mutation, SerialisedPicturesReadBackOrFail) {
    const auto memory = vora::newObject<vora::CMemoryManager>();
    constexpr int width = 8;
    constexpr int height = 6;
    const auto pixels = memory->getBlock(width * height * 4);
    for (int i = 0; i < width * height * 4; ++i)
        static_cast<unsigned char*>(pixels->getData())[i] = static_cast<unsigned char>(i);
    vora::test::VectorDataOutStream out;
    vora::newObject<common::CRGBPicture>(memory.get(), 1.5, pixels, width, height, false)->serialize(&out);
    const std::vector<std::string> tokens = {std::string(4, '\xFF'), std::string(4, '\0'),
                                             std::string("\xFF\xFF\xFF\x7F", 4), std::string("\0\0\0\x80", 4),
                                             std::string("\x10\0\0\0", 4)};
    // time 8 bytes, width and height 4 each, the flag 1, the block's size 4: the header is 21.
    constexpr std::size_t header = 21;
    run("picture", 400, [&](int, std::mt19937& random) {
        vora::test::VectorDataInStream in(mutate(out.bytes, random, tokens, header));
        const auto picture = vora::newObject<common::CRGBPicture>(memory.get(), 0.0, nullptr, 0, 0, false);
        if (!picture->deserialize(&in)) return;
        // What a host does with a picture it read back: look at it, copy it out, crop, rotate and
        // shrink it, and hand it on.
        const int w = picture->getWidth();
        const int h = picture->getHeight();
        (void)picture->clone();
        if (w > 0 && h > 0 && static_cast<std::int64_t>(w) * h <= (1 << 20)) {
            std::vector<unsigned char> copy(static_cast<std::size_t>(w) * h * 4);
            picture->copyPixels(copy.data(), w * 4, 0, 0, w, h);
        }
        (void)picture->getPlane(0, 0, 0, w > 1 ? w / 2 : w, h > 1 ? h / 2 : h);
        picture->rotate(1);
        picture->createThumbnail();
        vora::test::VectorDataOutStream again;
        picture->serialize(&again);
    });
}

}  // namespace
}  // namespace zel2::test
