#include <windows.h>

#include <objbase.h>

#include <gtest/gtest.h>

namespace {

// The shell objects leave COM to their callers: every test of this program runs on the main
// thread, which joins a single-threaded apartment before the first and leaves it after the last.
class ComEnvironment final : public testing::Environment {
public:
    void SetUp() override {
        const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        ASSERT_TRUE(SUCCEEDED(result)) << result;
        initialised_ = true;
    }
    void TearDown() override {
        if (initialised_) CoUninitialize();
    }

private:
    bool initialised_ = false;
};

[[maybe_unused]] testing::Environment* const comEnvironment =
    testing::AddGlobalTestEnvironment(new ComEnvironment);

}  // namespace
