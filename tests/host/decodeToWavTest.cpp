/*
 * Drives decodeToWav with a plug-in whose source follows a Script, then checks the result, the
 * request the plug-in saw and the bytes left in the output file. The fixture's decode() hands the
 * script to the plug-in and seeds the output; decodeToWav then asks the plug-in for a source, and
 * createSource makes one with its own copy of the script. Source and decode loop share the
 * fixture's log, which is how a scripted failure text can come back as the result's detail. The
 * plug-in keeps a reference to its latest source, so a test can read its start and closes after
 * the run.
 */
#include "zel2/host/decodeToWav.h"

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/files.h"
#include "support/sound.h"
#include "vora/core/CObject.h"
#include "vora/core/errors.h"
#include "zel2/common/CZELError.h"
#include "zel2/host/interruption.h"
#include "zel2/host/wideText.h"

// The decode loop against a plug-in of the test's own, whose source plays a script: this reaches the
// outcomes that a well-behaved runtime seldom shows.
namespace zel2::host {
namespace {

using Outcome = DecodeResult::Outcome;
using ::testing::HasSubstr;

/// What the scripted source does.
struct Script {
    // A negative value stands for a length the header does not give, so a start of 5.00 s cannot
    // be turned down by comparing it with the length.
    double headerLength = -1.0;  // getLength before opening
    // Null lets open() succeed; otherwise open() throws this text, which the result must repeat as
    // its detail.
    const char* openFailure = nullptr;
    bool seekRefused = false;  // opening at a start above 0 fails as the plug-in's refused seek does
    int chunks = 0;            // chunks of 441 stereo 16-bit frames, then null
    // What isEndOfStream() says once the null chunk is out. With false, the null means that
    // decoding broke off, not that the file ended.
    bool endOfStream = true;
    const char* severe = nullptr;  // written to the host's log when the chunks run out
    // Overrides the chunk count: no null ever comes, so the decode loop has to give up by itself.
    bool emptyForever = false;
    // The count of chunks given starts at 0, so -1 never matches and the run is not interrupted.
    int interruptAfter = -1;  // asks the run to stop after this many chunks
};

// A chunk that owns its samples: getData() points into the vector, so the pointer holds only as
// long as the chunk does.
class CChunk final : public vora::CObject, public virtual audio::IAudioChunk {
public:
    CChunk(double time, std::vector<std::int16_t> samples) : time_(time), samples_(std::move(samples)) {}
    double getTime() override { return time_; }
    void* getData() override { return samples_.data(); }
    // Bytes, not samples: a full chunk of 441 stereo frames gives 441 * 2 * 2 = 1764, an empty one
    // 0.
    int getSize() override { return static_cast<int>(samples_.size() * sizeof(std::int16_t)); }
    vora::P<vora::IMemoryBlock> getMemoryBlock() override { return nullptr; }

private:
    double time_;
    std::vector<std::int16_t> samples_;
};

// Plays the script in a fixed order: setStartPosition(), open(), then getNextAudioChunk() until it
// returns null. The log is a plain pointer, so its owner must outlive the source.
class CScriptedSource final : public vora::CObject, public virtual common::IAudioSource {
public:
    CScriptedSource(const Script& script, common::IZELHostLog* log) : script_(script), log_(log) {}

    bool isOpen() override { return open_; }
    // Both failures throw before open_ is set, so a source that failed to open still says it is
    // closed. The refused seek looks at start, so the position has to be set before this call.
    void open() override {
        if (script_.openFailure) throw vora::CError(script_.openFailure, vora::String(vora::nullStringTag));
        if (script_.seekRefused && start > 0) throw common::CZELEOFError("SetRange returned 0x80070057");
        open_ = true;
    }
    void close() override {
        open_ = false;
        // Counts the calls and not the changes of state: a source that failed to open is expected
        // to be closed once as well.
        ++closes;
    }
    void skipToTime(double) override {}
    // The answer changes on opening, and the open one is ten times what the chunks hold: 50 chunks
    // are 0.5 s of audio but give 5.0 s here. The case that expects "its header says 6.00 s"
    // therefore passes only if the length was read before open().
    double getLength() override { return open_ ? 0.1 * script_.chunks : script_.headerLength; }
    int operation5() override { return 100; }
    // False until the chunks have run out and null was returned, so it tells something only after
    // that null.
    bool isEndOfStream() override { return ended_; }
    void setStartPosition(double seconds) override { start = seconds; }
    double getStartPosition() override { return start; }
    vora::P<vora::IURI> getURI() override { return nullptr; }
    bool operation10() override { return true; }
    vora::String getPluginName() override { return "scripted"; }
    vora::P<vora::IBase> operation0() override { return nullptr; }
    void operation1(int) override {}
    vora::P<audio::IAudioChunk> getNextAudioChunk() override {
        if (script_.emptyForever) return vora::newObject<CChunk>(0.0, std::vector<std::int16_t>());
        // With interruptAfter = 10 the request comes during the eleventh call, after ten chunks
        // were handed out, and that call still returns its chunk. The loop must notice the request
        // itself.
        if (given_ == script_.interruptAfter) requestInterruption();
        if (given_ < script_.chunks) {
            // Left and right ramps that differ, so a swapped or shifted frame shows.
            std::vector<std::int16_t> samples(882);
            for (int i = 0; i < 441; ++i) {
                // The ramp runs on across chunks: chunk 1 starts at 441, where chunk 0 ended with
                // 440. Past 32767 the cast wraps, so frame 44099 holds 44099 - 65536 = -21437.
                samples[2 * i] = static_cast<std::int16_t>(given_ * 441 + i);
                samples[2 * i + 1] = static_cast<std::int16_t>(-(given_ * 441 + i));
            }
            // The stamp counts from the start position: with a start of 0.5, chunk 0 is at 0.50 s
            // and chunk 99 at 1.49 s. The increment here is what moves the script on to the next
            // chunk.
            return vora::newObject<CChunk>(start + 0.01 * given_++, std::move(samples));
        }
        // Written before null is returned, so the text is already in the log when the loop sees
        // that the audio ended.
        if (script_.severe) log_->write(0, script_.severe);
        ended_ = script_.endOfStream;
        return nullptr;
    }
    int getSampleRate() override { return 44100; }
    int getChannels() override { return 2; }
    int getBytesPerSample() override { return 2; }
    int getChannelLayout() override { return layoutStereo; }

    double start = 0.0;
    int closes = 0;

private:
    const Script script_;
    common::IZELHostLog* log_;
    bool open_ = false;
    bool ended_ = false;
    int given_ = 0;
};

// Records the request it gets and answers with a scripted source, or with null when refuse is set.
class CScriptedPlugin final : public vora::CObject, public virtual common::IZELPlugin {
public:
    vora::String getName() override { return "scripted"; }
    int getCapabilities() override { return requestAudioSource; }
    vora::P<common::IPluginExtensions> getExtensions(int) override { return nullptr; }
    vora::P<common::ISource> createSource(vora::IURI* uri, int flags, int, const void* parameters) override {
        uriPath = toWide(uri->getPath());
        requestFlags = flags;
        // Reads 36 bytes whatever size the block itself states, so the caller must pass at least
        // that many. The request is recorded before the refusal below, so it can be checked in
        // either case.
        std::memcpy(block, parameters, sizeof block);
        if (refuse) return nullptr;
        // Each request gets a new source with its counters at zero; the plug-in's own reference
        // keeps it alive after decodeToWav has let go.
        source = vora::newObject<CScriptedSource>(script, log);
        return source;
    }
    vora::P<common::IFormat> createFormat(vora::IURI*, int, int, const void*) override { return nullptr; }
    vora::P<vora::IBase> operation5(int, int) override { return nullptr; }

    Script script;
    bool refuse = false;
    common::IZELHostLog* log = nullptr;
    vora::P<CScriptedSource> source;
    std::wstring uriPath;
    int requestFlags = 0;
    // Nine 32-bit fields; the index is the byte offset divided by 4, so block[2] is the field at
    // byte 8.
    std::int32_t block[9] = {};
};

// GoogleTest builds a new fixture for each TEST_F, but the cases looped over inside one test share
// its plug-in, log and positions.
class DecodeToWav : public ::testing::Test {
protected:
    // The plug-in holds the log as a plain pointer. The log is declared before the plug-in and so
    // is destroyed after it.
    DecodeToWav() { plugin->log = log.get(); }
    ~DecodeToWav() override { DeleteFileW(out.c_str()); }

    // Runs one decode over an output that already holds "earlier", so a run that fails can be
    // shown to have left the file alone. Positions are added to those of former calls, not
    // cleared.
    DecodeResult decode(const Script& script, double start = 0.0) {
        plugin->script = script;
        // The stream is a temporary: it is closed at the end of this statement, before decodeToWav
        // gets to the same file. Copying the name character by character works because it is
        // ASCII.
        std::ofstream(std::string(out.begin(), out.end()), std::ios::binary) << "earlier";
        DecodeRequest request;
        request.input = L"in.wma";
        request.output = out;
        request.start = start;
        return decodeToWav(*plugin, *log, request,
                           [this](double position, double) { positions.push_back(position); });
    }

    std::string outContent() const {
        std::ifstream file(std::string(out.begin(), out.end()), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    const std::wstring out = L"scripted.wav";
    vora::P<CHostLog> log = vora::newObject<CHostLog>();
    vora::P<CScriptedPlugin> plugin = vora::newObject<CScriptedPlugin>();
    std::vector<double> positions;
};

// 100 chunks of 441 frames make 44100 frames, exactly 1 s at 44100 Hz, which is where the frame
// count and the seconds below come from.
TEST_F(DecodeToWav, AsksForTheFormatAndWritesEveryChunkInOrder) {
    const DecodeResult result = decode({.headerLength = 1.0, .chunks = 100}, 0.5);
    EXPECT_EQ(result.outcome, Outcome::complete) << toUtf8(result.message);
    EXPECT_EQ(result.message, L"");
    EXPECT_EQ(result.chunks, 100);
    EXPECT_DOUBLE_EQ(result.seconds, 1.0);
    // Size 36, then rate, channels and bytes per sample at bytes 8, 12 and 16.
    EXPECT_EQ(plugin->block[0], 36);
    EXPECT_EQ(plugin->block[2], 44100);
    EXPECT_EQ(plugin->block[3], 2);
    EXPECT_EQ(plugin->block[4], 2);
    EXPECT_EQ(plugin->requestFlags, common::IZELPlugin::requestAudioSource);
    // The request names in.wma alone; the plug-in gets a full path with forward slashes and one
    // more before the drive.
    EXPECT_THAT(plugin->uriPath, HasSubstr(L"/C:/tests/host/in.wma"));
    EXPECT_EQ(plugin->source->start, 0.5);
    EXPECT_EQ(plugin->source->closes, 1);
    ASSERT_EQ(positions.size(), 100u);
    // The last report is the end of the last chunk: 0.5 + 100 * 0.01 = 1.5, while result.seconds
    // counts just the 1.0 s written.
    EXPECT_DOUBLE_EQ(positions.back(), 1.5) << "positions count from the start";

    const test::Sound sound = test::readWav(out);
    ASSERT_EQ(sound.frames(), 44100u);
    // The first frame, both sides of the seam between chunks 0 and 1, and the last frame. Dividing
    // a 16-bit value by 32768 is exact in a float, so the values can be compared without a
    // tolerance.
    for (std::size_t i : {0u, 440u, 441u, 44099u}) {
        EXPECT_EQ(sound.channels[0][i], static_cast<std::int16_t>(i) / 32768.0f) << i;
        // The index goes through int before the minus sign, because negating a std::size_t would
        // give a huge unsigned number.
        EXPECT_EQ(sound.channels[1][i], static_cast<std::int16_t>(-static_cast<int>(i)) / 32768.0f) << i;
    }
}

// The cases set the borders between the outcomes. 0.50 s of audio under a header of 1.20 s still
// counts as complete, under one of 6.00 s it is cut short; a start at 3.00 s of 3.00 s fails, one
// at 2.90 s gives the last 0.1 s.
TEST_F(DecodeToWav, TellsHowADecodeEnded) {
    const struct {
        const char* what;
        Script script;
        double start;
        Outcome outcome;
        const wchar_t* message;
        // The plug-in's own words, whether thrown from open() or written to the log; empty where
        // it said nothing.
        const wchar_t* detail;
        // The audio written, at 0.01 s a chunk: 5 chunks give 0.05. It is 0 for a failed run.
        double seconds;
    } cases[] = {
        {"stops with a logged failure",
         {.chunks = 5, .endOfStream = false, .severe = "decoder broke"},
         0.0,
         Outcome::stoppedEarly,
         L"decoding in.wma stopped at 0.05 s; scripted.wav holds the 0.05 s that came before",
         L"decoder broke",
         0.05},
        {"stops without a word",
         {.chunks = 5, .endOfStream = false},
         0.0,
         Outcome::stoppedEarly,
         L"decoding in.wma stopped at 0.05 s: the plug-in gave no more audio, but not because the file "
         L"ended; scripted.wav holds the 0.05 s that came before",
         L"",
         0.05},
        {"ends well before its header's length",
         {.headerLength = 6.0, .chunks = 50},
         0.0,
         Outcome::stoppedEarly,
         L"decoding in.wma stopped at 0.50 s, though its header says 6.00 s: the file is cut short; "
         L"scripted.wav holds the 0.50 s that came before",
         L"",
         0.5},
        {"ends a little before its header's length",
         {.headerLength = 1.2, .chunks = 50},
         0.0,
         Outcome::complete,
         L"",
         L"",
         0.5},
        {"fails before any audio",
         {.chunks = 0, .endOfStream = false, .severe = "no decoder"},
         0.0,
         Outcome::failed,
         L"decoding in.wma failed before any audio came; scripted.wav stays as it was",
         L"no decoder",
         0.0},
        {"fails to open",
         {.openFailure = "CWMASource: the runtime refused"},
         0.0,
         Outcome::failed,
         L"in.wma is not a file the plug-in reads",
         L"CWMASource: the runtime refused",
         0.0},
        {"gives only empty chunks",
         {.emptyForever = true},
         0.0,
         Outcome::failed,
         L"decoding in.wma gave no audio: the plug-in gives only empty chunks; scripted.wav stays as it was",
         L"",
         0.0},
        {"ends at once",
         {.chunks = 0},
         0.0,
         Outcome::failed,
         L"in.wma holds no audio; scripted.wav stays as it was",
         L"",
         0.0},
        // A runtime may take a seek past the end and then give nothing.
        {"starts past the end of a file of unknown length",
         {.chunks = 0},
         5.0,
         Outcome::failed,
         L"--start 5.00 s is at or past the end of in.wma: it holds no audio from there on; scripted.wav "
         L"stays as it was",
         L"",
         0.0},
        {"starts at the end its header gives",
         {.headerLength = 3.0, .chunks = 10},
         3.0,
         Outcome::failed,
         L"--start 3.00 s is at or past the end of in.wma, which lasts 3.00 s",
         L"",
         0.0},
        // The header's length holds the codec's padding, after the last sample.
        {"starts where the reader refuses the seek",
         {.headerLength = 3.0, .seekRefused = true, .chunks = 10},
         2.99,
         Outcome::failed,
         L"--start 2.99 s is at or past the end of in.wma: it holds no audio from there on; scripted.wav "
         L"stays as it was",
         L"SetRange returned 0x80070057",
         0.0},
        {"starts just before that end",
         {.headerLength = 3.0, .chunks = 10},
         2.9,
         Outcome::complete,
         L"",
         L"",
         0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodeResult result = decode(c.script, c.start);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.detail, c.detail);
        EXPECT_DOUBLE_EQ(result.seconds, c.seconds);
        // Each case gets its own source, so the count covers this run alone.
        EXPECT_EQ(plugin->source->closes, 1) << "the source is closed whatever happened";
        // Failure keeps the seeded bytes. Both other outcomes replace them, so a decode that
        // stopped early must also leave a WAV that can be read and has the stated length.
        if (c.outcome == Outcome::failed) {
            EXPECT_EQ(outContent(), "earlier");
        } else {
            EXPECT_DOUBLE_EQ(test::readWav(out).seconds(), c.seconds);
        }
    }
}

// Ten chunks have come before the request, yet the outcome is failed and not stoppedEarly: an
// interrupted run throws its audio away instead of keeping the part it has.
TEST_F(DecodeToWav, StopsWhenInterruptedAndLeavesNoTemporaryFile) {
    const DecodeResult result = decode({.chunks = 50, .interruptAfter = 10});
    // The request is not tied to one run, so it must be withdrawn before another decode starts.
    clearInterruption();
    EXPECT_EQ(result.outcome, Outcome::failed);
    EXPECT_EQ(result.message, L"interrupted");
    EXPECT_EQ(outContent(), "earlier");
    EXPECT_EQ(plugin->source->closes, 1);
    EXPECT_THAT(test::filesLike(L"scripted.wav.*.partial"), ::testing::IsEmpty());
}

// Calls decodeToWav directly because decode() has no way to ask for a rate or channels; the result
// must give what the source delivers, 44100 Hz and two channels, not the 22050 Hz and one channel
// requested.
TEST_F(DecodeToWav, TellsTheFormatItWroteWhichIsTheSources) {
    plugin->script = {.chunks = 10};
    DecodeRequest request;
    request.input = L"in.wma";
    request.output = out;
    request.rate = 22050;  // the scripted source gives 44100 Hz whatever is asked
    request.channels = 1;
    const DecodeResult result = decodeToWav(*plugin, *log, request);
    // Stops here on failure, since there would be no new WAV to read back below.
    ASSERT_EQ(result.outcome, Outcome::complete);
    EXPECT_EQ(result.rate, 44100);
    EXPECT_EQ(result.channels, 2);
    EXPECT_EQ(result.bytesPerSample, 2);
    EXPECT_EQ(test::readWav(out).rate, 44100);
}

// No source exists in this run, so plugin->source stays null and there is no close to check.
TEST_F(DecodeToWav, SaysSoWhenThePluginMakesNoSource) {
    plugin->refuse = true;
    const DecodeResult result = decode({});
    EXPECT_EQ(result.outcome, Outcome::failed);
    EXPECT_THAT(result.message, HasSubstr(L"in.wma is not a file the plug-in reads"));
    EXPECT_EQ(outContent(), "earlier");
}

}  // namespace
}  // namespace zel2::host
