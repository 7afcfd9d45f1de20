#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/sound.h"
#include "vora/core/P.h"
#include "zel2/host/CHost.h"
#include "zel2/host/CHostLog.h"
#include "zel2/host/CPluginLibrary.h"
#include "zel2/host/decodeToWav.h"
#include "zel2_standin/control.h"

// The built zel2_wmf.dll loaded through the host kit, as zel2_host loads it, over the stand-in
// runtime beside the tests.
namespace zel2::test {

/// The format of a decode request: rate, channels, bytes per sample.
struct Format {
    int rate;
    int channels;
    int bytesPerSample;
};

/// Loads the plug-in for each test and, after it, checks that the runtime kept no object alive and
/// that the plug-in's DLL is gone once released. The stand-in stays loaded between, so that its
/// count of live objects can still be read after the plug-in has unloaded.
class PluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime_ = LoadLibraryW(L"wmvcore.dll");
        ASSERT_NE(runtime_, nullptr) << "the stand-in wmvcore.dll beside the tests";
        standin::clearFailures();
        load();
    }

    void TearDown() override {
        EXPECT_EQ(standin::liveObjects(), 0) << standin::liveObjectNames();
        library.reset();
        EXPECT_EQ(GetModuleHandleW(host::CPluginLibrary::defaultFileName), nullptr)
            << "the plug-in's DLL stayed";
        EXPECT_EQ(standin::liveObjects(), 0) << standin::liveObjectNames();
        standin::clearFailures();
        FreeLibrary(runtime_);
    }

    /// The plug-in again, around a new host that answers no to the formats given.
    void load(int disabledFormats = 0) {
        library.reset();
        log = vora::newObject<host::CHostLog>();
        hostObject = vora::newObject<host::CHost>(log, disabledFormats);
        library = std::make_unique<host::CPluginLibrary>(L"", hostObject.get());
    }

    common::IZELPlugin& plugin() { return *library->plugin(); }

    /// Decodes a media file into out (in the test's folder) with the kit's decode loop.
    host::DecodeResult decode(const std::wstring& media, Format format, const std::wstring& out,
                              double start = 0.0);

    /// Decodes and reads back the WAV file; the test fails when the decode does not complete.
    Sound decodedSound(const std::wstring& media, Format format, double start = 0.0);

    vora::P<host::CHostLog> log;
    vora::P<host::CHost> hostObject;
    std::unique_ptr<host::CPluginLibrary> library;

private:
    HMODULE runtime_ = nullptr;
};

}  // namespace zel2::test
