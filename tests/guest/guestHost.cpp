#include "guestHost.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cstring>
#include <cwctype>

#include "zel2/host/decodeToWav.h"
#include "zel2/host/encodeToWma.h"
#include "zel2/host/wideText.h"
#include "zel2_standin/control.h"

namespace zel2::test {

namespace {

constexpr int logEverything = 3;

std::wstring lowerCase(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

std::wstring describeWindow(HWND window, DWORD thread) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, static_cast<int>(std::size(name)));
    return std::wstring(name) + L" (" + std::to_wstring(thread) + L")";
}

/// Collects the windows of one process that EnumWindows hands over.
struct WindowWalk {
    DWORD process;
    std::vector<std::pair<HWND, DWORD>> found;
};

BOOL CALLBACK collectWindow(HWND window, LPARAM data) {
    auto& walk = *reinterpret_cast<WindowWalk*>(data);
    DWORD owner = 0;
    const DWORD thread = GetWindowThreadProcessId(window, &owner);
    if (owner == walk.process) walk.found.emplace_back(window, thread);
    return TRUE;
}

/// Each top-level and message-only window of this process, with its thread.
std::vector<std::pair<HWND, DWORD>> windowsOfProcess() {
    WindowWalk walk{GetCurrentProcessId(), {}};
    EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&walk));
    for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); window;
         window = FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr))
        collectWindow(window, reinterpret_cast<LPARAM>(&walk));
    return walk.found;
}

template <class Items>
std::string listAdded(const Items& before, const Items& now) {
    Items extra;
    std::set_difference(now.begin(), now.end(), before.begin(), before.end(),
                        std::inserter(extra, extra.end()));
    std::wstring text;
    for (const auto& item : extra) text += item + L"\n";
    return host::toUtf8(text);
}

/// The process's handles as the system's handle list gives them. Wine answers GetProcessHandleCount
/// with 0; its list of every process's handles is complete.
DWORD handlesInSystemList() {
    using Query = LONG(WINAPI*)(int, void*, ULONG, ULONG*);
    const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    struct Entry {
        ULONG process;
        BYTE type;
        BYTE flags;
        USHORT value;
        PVOID object;
        ULONG access;
    };
    constexpr int systemHandleInformation = 16;
    constexpr LONG infoLengthMismatch = static_cast<LONG>(0xC0000004);
    std::vector<unsigned char> buffer(1 << 16);
    LONG status = 0;
    while ((status = query(systemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()),
                           nullptr)) == infoLengthMismatch)
        buffer.resize(buffer.size() * 2);
    if (status < 0) return 0;
    ULONG count = 0;
    std::memcpy(&count, buffer.data(), sizeof count);
    const auto* entries = reinterpret_cast<const Entry*>(buffer.data() + sizeof(ULONG_PTR));
    DWORD mine = 0;
    for (ULONG i = 0; i < count; ++i) mine += entries[i].process == GetCurrentProcessId();
    return mine;
}

}  // namespace

ProcessCensus ProcessCensus::take() {
    ProcessCensus census;
    if (!GetProcessHandleCount(GetCurrentProcess(), &census.handles) || census.handles == 0)
        census.handles = handlesInSystemList();
    const DWORD process = GetCurrentProcessId();
    if (HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0); snapshot != INVALID_HANDLE_VALUE) {
        THREADENTRY32 entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
            if (entry.th32OwnerProcessID == process) ++census.threads;
        CloseHandle(snapshot);
    }
    if (HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process);
        snapshot != INVALID_HANDLE_VALUE) {
        MODULEENTRY32W entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = Module32FirstW(snapshot, &entry); more; more = Module32NextW(snapshot, &entry))
            census.modules.insert(lowerCase(entry.szModule));
        CloseHandle(snapshot);
    }
    for (const auto& [window, thread] : windowsOfProcess())
        census.windows.insert(describeWindow(window, thread));
    WIN32_FIND_DATAW found{};
    if (HANDLE search = FindFirstFileW(L"*", &found); search != INVALID_HANDLE_VALUE) {
        do {
            census.files.insert(found.cFileName);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    return census;
}

std::string added(const std::multiset<std::wstring>& before, const std::multiset<std::wstring>& now) {
    return listAdded(before, now);
}

std::string added(const std::set<std::wstring>& before, const std::set<std::wstring>& now) {
    return listAdded(before, now);
}

int windowsOfThread(DWORD thread) {
    int count = 0;
    for (const auto& [window, owner] : windowsOfProcess()) count += owner == thread;
    return count;
}

void pumpFor(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // A busy user interface has messages coming all the time: one posted now still waits
            // when the code that this timer message calls looks at the queue.
            if (message.message == WM_TIMER) PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
    }
}

double CPcmBytes::seconds() const {
    return static_cast<double>(pcm_.bytes.size()) / (pcm_.rate * pcm_.channels * pcm_.bytesPerSample);
}

std::size_t CPcmBytes::read(void* data, std::size_t size) {
    const std::size_t frame = static_cast<std::size_t>(pcm_.channels * pcm_.bytesPerSample);
    const std::size_t count = std::min(size, pcm_.bytes.size() - position_) / frame * frame;
    std::memcpy(data, pcm_.bytes.data() + position_, count);
    position_ += count;
    return count;
}

vora::P<host::CHostLog> RecordedLog::makeLog() {
    return vora::newObject<host::CHostLog>(
        [this](int level, const std::wstring& message) {
            const std::lock_guard lock(mutex_);
            messages_.emplace_back(level, host::toUtf8(message));
        },
        logEverything);
}

std::vector<std::string> RecordedLog::at(int level) const {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> found;
    for (const auto& [l, message] : messages_)
        if (l == level) found.push_back(message);
    return found;
}

void RecordedLog::clear() {
    const std::lock_guard lock(mutex_);
    messages_.clear();
}

void GuestTest::SetUp() {
    runtime_ = LoadLibraryW(L"wmvcore.dll");
    ASSERT_NE(runtime_, nullptr) << "the stand-in wmvcore.dll beside the tests";
    standin::clearFailures();
    log = recorded.makeLog();
    host = vora::newObject<host::CHost>(log);
}

void GuestTest::TearDown() {
    standin::clearFailures();
    EXPECT_EQ(standin::liveObjects(), 0) << standin::liveObjectNames();
    for (const wchar_t* module : pluginModules)
        EXPECT_EQ(GetModuleHandleW(module), nullptr) << host::toUtf8(module) << " stayed loaded";
    FreeLibrary(runtime_);
}

std::unique_ptr<host::CPluginLibrary> GuestTest::load() const {
    return std::make_unique<host::CPluginLibrary>(L"", host.get());
}

Pcm GuestTest::decode(common::IZELPlugin& plugin, const std::wstring& path, int rate, int channels) {
    Pcm pcm{rate, channels, 2, {}};
    host::SourceParameters parameters;
    parameters.rate = rate;
    parameters.channels = channels;
    parameters.bytesPerSample = pcm.bytesPerSample;
    const auto made = plugin.createSource(host::fileURI(path).get(), common::IZELPlugin::requestAudioSource,
                                          0, &parameters);
    auto* source = dynamic_cast<common::IAudioSource*>(made.get());
    if (!source) {
        ADD_FAILURE() << "no source for " << host::toUtf8(path);
        return pcm;
    }
    source->open();
    while (const auto chunk = source->getNextAudioChunk()) {
        const auto* data = static_cast<const unsigned char*>(chunk->getData());
        pcm.bytes.insert(pcm.bytes.end(), data, data + chunk->getSize());
    }
    EXPECT_TRUE(source->isEndOfStream()) << host::toUtf8(path) << " stopped before its end";
    source->close();
    return pcm;
}

void GuestTest::encode(common::IZELPlugin& plugin, const Pcm& pcm, const std::wstring& path) const {
    CPcmBytes input(pcm);
    host::EncodeRequest request;
    request.output = path;
    const host::WriteResult written = host::encodeToWma(plugin, *host, input, request);
    EXPECT_TRUE(written.ok) << host::toUtf8(path) << ": " << host::toUtf8(written.message);
}

}  // namespace zel2::test
