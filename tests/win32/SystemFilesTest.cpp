#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

#include "vora/core/errors.h"
#include "vora/uri/CURI.h"
#include "vora/win32/base/win32Toolkit.h"
#include "vora/win32/system/CSystem.h"

namespace vora::win32 {
namespace {

/// A file name in the test's current folder that no other test process uses.
std::string uniqueFileName(const char* stem) {
    return std::string(stem) + "-" + std::to_string(GetCurrentProcessId()) + ".txt";
}

std::wstring wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

bool exists(const std::string& name) {
    return GetFileAttributesW(wide(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string contentOf(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// A file URI for a name in the current folder.
CURI uriOf(const std::string& name) {
    wchar_t folder[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, folder);
    std::wstring path = std::wstring(folder) + L"\\" + wide(name);
    for (wchar_t& c : path) {
        if (c == L'\\') c = L'/';
    }
    return CURI(String((L"file:///" + path).c_str()));
}

TEST(SystemFiles, WaitForExclusiveAccess) {
    const P<CSystem> system = newObject<CSystem>();
    const struct {
        const char* what;
        bool present, held, mustExist;
        int timeout;
        bool free, presentAfter;
    } cases[] = {
        {"a free file", true, false, true, 0, true, true},
        {"a free file, need not exist", true, false, false, 0, true, true},
        {"a held file", true, true, true, 0, false, true},
        {"a held file, polled twice", true, true, false, 50, false, true},
        {"a missing file", false, false, true, 0, false, false},
        {"a missing file, need not exist", false, false, false, 0, true, false},
    };
    for (const auto& [what, present, held, mustExist, timeout, free, presentAfter] : cases) {
        const std::string name = uniqueFileName("exclusive");
        DeleteFileW(wide(name).c_str());
        if (present) std::ofstream(name, std::ios::binary) << "kept";
        UniqueHandle holder;
        if (held) {
            holder.reset(CreateFileW(wide(name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(holder) << what;
        }
        CURI uri = uriOf(name);
        EXPECT_EQ(system->waitForExclusiveAccess(&uri, timeout, 0, mustExist), free) << what;
        holder.reset();
        EXPECT_EQ(exists(name), presentAfter) << what;
        if (present) {
            EXPECT_EQ(contentOf(name), "kept") << what;
        }
        DeleteFileW(wide(name).c_str());
    }
}

TEST(SystemFiles, WaitForExclusiveAccessRetriesUntilTheHolderLetsGo) {
    const P<CSystem> system = newObject<CSystem>();
    const std::string name = uniqueFileName("released");
    std::ofstream(name, std::ios::binary) << "kept";
    UniqueHandle holder(CreateFileW(wide(name).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(holder);
    // The holder lets go a while after the wait has begun, so the first attempts fail and a later
    // one must succeed. Were it quicker, the test would still pass, only without a retry.
    std::thread releaser([&] {
        Sleep(200);
        holder.reset();
    });
    CURI uri = uriOf(name);
    const bool free = system->waitForExclusiveAccess(&uri, 120000, 10, true);
    releaser.join();
    EXPECT_TRUE(free);
    EXPECT_EQ(contentOf(name), "kept");
    DeleteFileW(wide(name).c_str());
}

TEST(SystemFiles, WaitForExclusiveAccessServesOnlyFileURIsWithAPath) {
    const P<CSystem> system = newObject<CSystem>();
    CURI registry("registry://HKCU/Software/x");
    EXPECT_FALSE(system->waitForExclusiveAccess(&registry, 0, 0, true));
    CURI root("file:///");
    EXPECT_THROW(system->waitForExclusiveAccess(&root, 0, 0, true), CInvalidArgError);
}

}  // namespace
}  // namespace vora::win32
