/*
 * Exercises failure injection and the reporting of live objects through calls on the reader
 * interfaces of wmsdk.h. A test arms a rule with fail, giving a call's name, the result to return
 * and how many calls to let through, then drives readers directly or with readAll and lifts the
 * rule with clearFailures. Rules and the count of live objects are shared across readers, so a
 * test has to release what it holds before the fixture's TearDown looks for leftovers. The last
 * test runs the program a second time as its own child to check rules taken from the environment.
 */
#include <windows.h>
#include <wmsdk.h>

#include <nserror.h>

#include <functional>
#include <string>

#include "standin/standinSupport.h"
#include "zel2_standin/control.h"

namespace zel2::standin::test {
namespace {

using Control = StandinTest;

TEST_F(Control, FailsTheNamedCallAfterTheGivenNumberOfCallsUntilCleared) {
    ComPtr<IWMSyncReader> reader = openReader(L"tone-stereo.wma");
    ASSERT_TRUE(reader);
    // The count of 3 lets three calls through, so the fourth GetNextSample is the first to fail
    // and readAll comes back with three samples.
    fail("IWMSyncReader::GetNextSample", NS_E_PROTECTED_CONTENT, 3);
    const Decoded decoded = readAll(reader.Get(), 1);
    EXPECT_EQ(decoded.samples.size(), 3u);
    EXPECT_EQ(decoded.end, NS_E_PROTECTED_CONTENT);
    EXPECT_EQ(readAll(reader.Get(), 1).end, NS_E_PROTECTED_CONTENT);  // and on, until cleared
    clearFailures();
    // The limit of 1 stops readAll after one good sample, which leaves end at S_OK. The same
    // reader is used, so the injected failures must not have spoiled it.
    EXPECT_EQ(readAll(reader.Get(), 1, 1).end, S_OK);
}

TEST_F(Control, CountsTheCallsOfAllObjectsTogether) {
    // One call is let through. It is used up by the first reader, so the creation of a second one
    // fails although no call for that object came before.
    fail("WMCreateSyncReader", E_OUTOFMEMORY, 1);
    ComPtr<IWMSyncReader> first, second;
    EXPECT_EQ(WMCreateSyncReader(nullptr, WMT_RIGHT_PLAYBACK, &first), S_OK);
    // The pointer starts as a non-null dummy, so the check below proves that a failing creation
    // writes null to it. It is a raw pointer because a ComPtr would try to release the dummy.
    IWMSyncReader* failed = reinterpret_cast<IWMSyncReader*>(1);
    EXPECT_EQ(WMCreateSyncReader(nullptr, WMT_RIGHT_PLAYBACK, &failed), E_OUTOFMEMORY);
    EXPECT_EQ(failed, nullptr);
    // A count of 0 fails the very next call, and the calls counted under the old rule no longer
    // matter.
    fail("WMCreateSyncReader", E_ACCESSDENIED, 0);  // replaces the rule
    EXPECT_EQ(WMCreateSyncReader(nullptr, WMT_RIGHT_PLAYBACK, &second), E_ACCESSDENIED);
}

// Each call the plug-in makes fails as asked and leaves nothing of the runtime alive once released.
TEST_F(Control, EachServedCallCanFailAndLeavesNothingAlive) {
    constexpr HRESULT kFailure = static_cast<HRESULT>(0x80041234);
    // Makes one read and checks that a sample comes back exactly when the call succeeds. It
    // returns the HRESULT so that the loop below can compare it.
    auto nextSample = [](IWMSyncReader* reader) {
        ComPtr<INSSBuffer> sample;
        QWORD time = 0, duration = 0;
        const HRESULT result = reader->GetNextSample(1, &sample, &time, &duration, nullptr, nullptr, nullptr);
        EXPECT_EQ(!sample, FAILED(result));
        return result;
    };
    // Each make runs twice on one reader, first with its call armed to fail and then with the rule
    // cleared, so it must be repeatable after a failure. Calls it needs on the way are expected to
    // return S_OK, which shows that the rule hits only the named call.
    const struct {
        const char* call;
        std::function<HRESULT(IWMSyncReader*)> make;
    } cases[] = {
        {"IWMSyncReader::OpenStream",
         [](IWMSyncReader* reader) { return reader->OpenStream(mediaStream(L"steps.wma").Get()); }},
        {"IWMSyncReader::QueryInterface",
         [](IWMSyncReader* reader) {
             ComPtr<IWMProfile> profile;
             const HRESULT result = reader->QueryInterface(IID_PPV_ARGS(&profile));
             EXPECT_EQ(!profile, FAILED(result));
             return result;
         }},
        {"IWMProfile::GetStream",
         [](IWMSyncReader* reader) {
             ComPtr<IWMProfile> profile;
             EXPECT_EQ(reader->QueryInterface(IID_PPV_ARGS(&profile)), S_OK);
             ComPtr<IWMStreamConfig> config;
             return profile->GetStream(0, &config);
         }},
        {"IWMStreamConfig::GetStreamType",
         [](IWMSyncReader* reader) {
             ComPtr<IWMProfile> profile;
             ComPtr<IWMStreamConfig> config;
             EXPECT_EQ(reader->QueryInterface(IID_PPV_ARGS(&profile)), S_OK);
             EXPECT_EQ(profile->GetStream(0, &config), S_OK);
             GUID type{};
             return config->GetStreamType(&type);
         }},
        {"IWMSyncReader::SetStreamsSelected",
         [](IWMSyncReader* reader) {
             WORD number = 1;
             WMT_STREAM_SELECTION on = WMT_ON;
             return reader->SetStreamsSelected(1, &number, &on);
         }},
        {"IWMSyncReader::SetRange", [](IWMSyncReader* reader) { return reader->SetRange(0, 0); }},
        {"IWMSyncReader::SetReadStreamSamples",
         [](IWMSyncReader* reader) { return reader->SetReadStreamSamples(1, TRUE); }},
        {"IWMSyncReader::GetOutputProps",
         [](IWMSyncReader* reader) {
             ComPtr<IWMOutputMediaProps> props;
             return reader->GetOutputProps(0, &props);
         }},
        {"IWMMediaProps::GetMediaType",
         [](IWMSyncReader* reader) {
             ComPtr<IWMOutputMediaProps> props;
             EXPECT_EQ(reader->GetOutputProps(0, &props), S_OK);
             // A null type asks only for the size needed, so no buffer has to be prepared and the
             // call still returns S_OK.
             DWORD size = 0;
             return props->GetMediaType(nullptr, &size);
         }},
        {"IWMSyncReader::GetNextSample", nextSample},
        {"INSSBuffer::GetBufferAndLength",
         [](IWMSyncReader* reader) {
             ComPtr<INSSBuffer> sample;
             QWORD time = 0, duration = 0;
             EXPECT_EQ(reader->GetNextSample(1, &sample, &time, &duration, nullptr, nullptr, nullptr), S_OK);
             // Both outputs start out non-zero, so the checks below prove that a failing call
             // resets them and does not merely leave them alone.
             BYTE* data = reinterpret_cast<BYTE*>(1);
             DWORD length = 1;
             const HRESULT result = sample->GetBufferAndLength(&data, &length);
             EXPECT_EQ(!data, FAILED(result));
             EXPECT_EQ(length == 0, FAILED(result));
             return result;
         }},
        {"IWMSyncReader::Close", [](IWMSyncReader* reader) { return reader->Close(); }},
    };
    for (const auto& [call, make] : cases) {
        SCOPED_TRACE(call);
        {
            // OpenStream fails on a reader that is still closed; every other call on an open one.
            ComPtr<IWMSyncReader> reader;
            ASSERT_EQ(WMCreateSyncReader(nullptr, WMT_RIGHT_PLAYBACK, &reader), S_OK);
            // The name is a plain char pointer, so it is wrapped in a std::string to compare the
            // text and not the addresses.
            if (std::string(call) != "IWMSyncReader::OpenStream") {
                ASSERT_EQ(reader->OpenStream(mediaStream(L"steps.wma").Get()), S_OK);
            }
            // The rule is armed only after the reader is set up, and with a count of 0, so that
            // the first matching call inside make is the one that fails.
            fail(call, kFailure, 0);
            EXPECT_EQ(make(reader.Get()), kFailure);
            clearFailures();
            EXPECT_EQ(make(reader.Get()), S_OK);  // the same call goes through again
        }
        // The reader was released at the end of the inner block. Checking here, once per case,
        // ties a leaked object to the call named by the trace.
        expectNothingAlive();
    }
}

TEST_F(Control, NamesTheLiveObjectsWithTheStreamAReaderHolds) {
    EXPECT_EQ(liveObjectNames(), "");
    ComPtr<IWMSyncReader> reader = openReader(L"tone-mono.mp3");
    ASSERT_TRUE(reader);
    ComPtr<IWMOutputMediaProps> props;
    ASSERT_EQ(reader->GetOutputProps(0, &props), S_OK);
    // The three are the reader, the stream it holds and the output properties. The test keeps no
    // pointer to the stream, so that one lives only through the reader.
    EXPECT_EQ(liveObjects(), 3);
    EXPECT_EQ(liveObjectNames(), "IWMSyncReader\nIStream held by IWMSyncReader\nIWMOutputMediaProps\n");
    ASSERT_EQ(reader->Close(), S_OK);
    // Close drops the reader's stream at once, while the properties fetched earlier stay alive on
    // their own reference.
    EXPECT_EQ(liveObjectNames(), "IWMSyncReader\nIWMOutputMediaProps\n");
    reader.Reset();
    props.Reset();
    EXPECT_EQ(liveObjects(), 0);
}

// ZEL2_STANDIN_FAIL is read when the DLL loads, so this runs the test program again with it set.
TEST_F(Control, ReadsFailuresFromTheEnvironmentAtLoad) {
    // With no buffer the function returns the size needed, terminator included, or 0 when the
    // variable is not set. That tells the child from the parent.
    if (GetEnvironmentVariableW(L"ZEL2_STANDIN_FAIL", nullptr, 0) != 0) {
        // The child: the rules of the parent's variable below are in force.
        ComPtr<IWMSyncReader> reader;
        IWMMetadataEditor* editor = nullptr;
        EXPECT_EQ(WMCreateEditor(&editor), E_ACCESSDENIED);
        ASSERT_EQ(WMCreateSyncReader(nullptr, WMT_RIGHT_PLAYBACK, &reader), S_OK);
        ASSERT_EQ(reader->OpenStream(mediaStream(L"steps.wma").Get()), S_OK);
        // The rule ends in @2, so two samples pass and the third call fails. The next readAll
        // fails at its first call.
        EXPECT_EQ(readAll(reader.Get(), 1).samples.size(), 2u);
        EXPECT_EQ(readAll(reader.Get(), 1).end, NS_E_PROTECTED_CONTENT);
        return;
    }
    // The program as this process was started, the first word of its command line.
    const std::wstring line = GetCommandLineW();
    // A quoted program path ends at its closing quote, which the + 1 keeps. An unquoted one ends
    // at the first space, or takes the whole line when there is none.
    const std::size_t end = line.starts_with(L'"') ? line.find(L'"', 1) + 1 : line.find(L' ');
    std::wstring command =
        line.substr(0, end) + L" --gtest_filter=Control.ReadsFailuresFromTheEnvironmentAtLoad";
    // The child inherits this value. It mixes a code with 0x and one without, a rule with a count
    // and one without, and two malformed entries that must not keep the good rules from working.
    ASSERT_TRUE(SetEnvironmentVariableW(
        L"ZEL2_STANDIN_FAIL",
        L"WMCreateEditor=0x80070005,IWMSyncReader::GetNextSample=C00D0BBD@2,broken,x=zz"));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write to its command line, so it gets the string's own mutable buffer.
    const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                        &startup, &process);
    // The variable is removed before the result is asserted, so it does not stay set in this
    // process when the start fails. Otherwise a repeated run of this test would take the child's
    // branch.
    SetEnvironmentVariableW(L"ZEL2_STANDIN_FAIL", nullptr);
    ASSERT_TRUE(started) << "error " << GetLastError() << " for "
                         << std::string(command.begin(), command.end());
    WaitForSingleObject(process.hProcess, INFINITE);
    // Starts at 1 so that a failed GetExitCodeProcess counts as a failed child.
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(exitCode, 0u) << "the child's output above tells what failed";
}

}  // namespace
}  // namespace zel2::standin::test
