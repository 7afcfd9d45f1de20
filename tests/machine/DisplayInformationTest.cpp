/*
 * Checks how a display adapter's record turns into a name, a list of modes, a current setting and
 * bounds. Most tests build a FakeAdapter, hand its callbacks to a CDisplayInformation with a
 * hand-made DISPLAY_DEVICEW, and compare what the object reports with what the fake was told to
 * answer. The fake also logs the device names it is asked about, so a question put to the wrong
 * adapter shows up. The last test passes no callbacks and compares the results with the screen
 * metrics of the running system.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "support/textSupport.h"
#include "vora/core/queryInterface.h"
#include "vora/text/IString.h"
#include "vora/values/IArray.h"
#include "vora/win32/machine/CDisplayInformation.h"

namespace vora::win32 {
namespace {

using vora::test::toUtf8;

// The tests fill this by position, so the field order is part of every mode literal: {800, 600, 0,
// 0, 75, 16, 120} is 800 by 600 at the origin, 75 Hz, 16 bits, 120 log pixels.
struct Mode {
    DWORD width, height;
    LONG x, y;
    DWORD frequency, bits;
    WORD logPixels;
};

DEVMODEW devMode(const Mode& m) {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = m.width;
    mode.dmPelsHeight = m.height;
    mode.dmPosition.x = m.x;
    mode.dmPosition.y = m.y;
    mode.dmDisplayFrequency = m.frequency;
    mode.dmBitsPerPel = m.bits;
    mode.dmLogPixels = m.logPixels;
    return mode;
}

/// An adapter as the system would answer for it: its monitor's name (none when empty), its modes
/// and its current mode (none when absent). Records the device names it was asked about.
struct FakeAdapter {
    std::wstring monitor;
    std::vector<Mode> modes;
    bool hasCurrent = true;
    Mode current{};
    // Shared by both callbacks, in call order. A null device is logged as the text (null), since a
    // std::wstring cannot be built from a null pointer.
    std::vector<std::wstring> askedDevices;

    // The callbacks capture this, so the fake must stay in place and outlive the display that
    // holds them; the tests declare the fake first for that reason.
    CDisplayInformation::Calls calls() {
        CDisplayInformation::Calls calls;
        calls.enumDisplayDevices = [this](const wchar_t* device, DWORD index, DISPLAY_DEVICEW* record,
                                          DWORD) {
            askedDevices.emplace_back(device ? device : L"(null)");
            // One monitor at index 0 at most. The size check makes the call fail for a caller that
            // did not fill in cb, as the system function requires.
            if (monitor.empty() || index != 0 || record->cb != sizeof(DISPLAY_DEVICEW)) return FALSE;
            wcscpy(record->DeviceString, monitor.c_str());
            return TRUE;
        };
        calls.enumDisplaySettings = [this](const wchar_t* device, DWORD index, DEVMODEW* record) {
            askedDevices.emplace_back(device ? device : L"(null)");
            if (record->dmSize != sizeof(DEVMODEW)) return FALSE;
            // Tested before the range check below, because ENUM_CURRENT_SETTINGS is the largest
            // DWORD but one's complement of zero, and would otherwise count as an index past the
            // last mode.
            if (index == ENUM_CURRENT_SETTINGS) {
                if (!hasCurrent) {
                    record->dmPelsWidth = 999;  // a failed call may leave something behind
                    return FALSE;
                }
                *record = devMode(current);
                return TRUE;
            }
            // Failing at the first index past the end is what tells the caller that the
            // enumeration is over.
            if (index >= modes.size()) return FALSE;
            *record = devMode(modes[index]);
            return TRUE;
        };
        return calls;
    }
};

DISPLAY_DEVICEW adapterRecord(const wchar_t* deviceName, const wchar_t* deviceString) {
    DISPLAY_DEVICEW adapter{};
    adapter.cb = sizeof adapter;
    // The copies are unbounded: the name must fit 32 characters and the string 128, terminating
    // zeros included.
    wcscpy(adapter.DeviceName, deviceName);
    wcscpy(adapter.DeviceString, deviceString);
    adapter.StateFlags = DISPLAY_DEVICE_ATTACHED_TO_DESKTOP;
    return adapter;
}

TEST(DisplayInformation, IsNamedByItsMonitorElseByItself) {
    const struct {
        const wchar_t* monitor;
        const char* name;
    } cases[] = {
        {L"  Generic PnP Monitor ", "Generic PnP Monitor"},
        {L"", "Radeon RX 580 Series"},  // no monitor attached
    };
    for (const auto& [monitor, name] : cases) {
        FakeAdapter fake;
        fake.monitor = monitor;
        // With an empty monitor name the fake refuses the monitor query, so the second case can
        // get its name only from the record's own DeviceString. Both sources carry spaces at each
        // end that must be gone from the result.
        const P<CDisplayInformation> display = newObject<CDisplayInformation>(
            adapterRecord(L"\\\\.\\DISPLAY2", L" Radeon RX 580 Series   "), fake.calls());
        EXPECT_EQ(toUtf8(display->getName()), name);
        // Every question is about the adapter the record names.
        for (const std::wstring& device : fake.askedDevices) EXPECT_EQ(device, L"\\\\.\\DISPLAY2");
    }
}

TEST(DisplayInformation, ListsTheModesInTheSystemsOrder) {
    FakeAdapter fake;
    fake.modes = {
        {640, 480, 0, 0, 60, 8, 96}, {1920, 1080, 0, 0, 144, 32, 96}, {800, 600, 0, 0, 75, 16, 120}};
    fake.current = {1920, 1080, -1920, 0, 144, 32, 96};  // left of the primary monitor
    const P<CDisplayInformation> display =
        newObject<CDisplayInformation>(adapterRecord(L"\\\\.\\DISPLAY1", L"Adapter"), fake.calls());

    const P<IArray> settings = display->getSettings();
    ASSERT_EQ(settings->getCount(), 3);
    for (int i = 0; i < 3; ++i) {
        auto* setting = queryInterface<IDisplaySetting>(settings->get(i));
        ASSERT_TRUE(setting);
        const Mode& m = fake.modes[static_cast<std::size_t>(i)];
        EXPECT_EQ(setting->getSize(),
                  (DisplaySize{static_cast<std::int32_t>(m.width), static_cast<std::int32_t>(m.height)}));
        EXPECT_EQ(setting->getFrequency(), static_cast<int>(m.frequency));
        EXPECT_EQ(setting->getBitsPerPixel(), static_cast<int>(m.bits));
        EXPECT_EQ(setting->getLogPixels(), m.logPixels);
    }
    // The last two numbers are a size, not a right and bottom edge: a screen 1920 wide starting at
    // -1920 would have its right edge at 0.
    EXPECT_EQ(display->getBounds(), (DisplayBounds{-1920, 0, 1920, 1080}));
    EXPECT_EQ(display->getCurrentSetting()->getPosition(), (DisplayPosition{-1920, 0}));
    EXPECT_EQ(display->getCurrentSetting()->getFrequency(), 144);
}

TEST(DisplayInformation, WithoutACurrentModeIsAllZeros) {
    FakeAdapter fake;
    fake.hasCurrent = false;
    const P<CDisplayInformation> display =
        newObject<CDisplayInformation>(adapterRecord(L"\\\\.\\DISPLAY3", L"Adapter"), fake.calls());
    // The failed call left a width of 999 in the record, so a zero here shows that the record is
    // not used after a failure.
    EXPECT_EQ(display->getBounds(), (DisplayBounds{0, 0, 0, 0}));
    const P<IDisplaySetting> current = display->getCurrentSetting();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->getFrequency(), 0);
    EXPECT_EQ(current->getBitsPerPixel(), 0);
    EXPECT_EQ(current->getLogPixels(), 0);
    EXPECT_EQ(display->getSettings()->getCount(), 0);
}

TEST(DisplayInformation, AFullNameFieldStillNamesTheAdapter) {
    FakeAdapter fake;
    // Both fields are filled to the last character, leaving no terminating zero. A reader that
    // looked for one would run on into the next field; the expected lengths 128 and 32 are the
    // full field sizes.
    DISPLAY_DEVICEW adapter = adapterRecord(L"", L"");
    std::fill(std::begin(adapter.DeviceName), std::end(adapter.DeviceName), L'D');
    std::fill(std::begin(adapter.DeviceString), std::end(adapter.DeviceString), L'S');
    const P<CDisplayInformation> display = newObject<CDisplayInformation>(adapter, fake.calls());
    EXPECT_EQ(display->getName()->getLength(), 128);
    ASSERT_FALSE(fake.askedDevices.empty());
    EXPECT_EQ(fake.askedDevices.front(), std::wstring(32, L'D'));
}

TEST(DisplayInformation, AgreesWithTheSystemsScreenMetrics) {
    DISPLAY_DEVICEW adapter{};
    // EnumDisplayDevicesW needs cb set beforehand; the same record is then reused for each index.
    adapter.cb = sizeof adapter;
    int attached = 0;
    for (DWORD index = 0; EnumDisplayDevicesW(nullptr, index, &adapter, 0); ++index) {
        if (!(adapter.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP)) continue;
        ++attached;
        const P<CDisplayInformation> display = newObject<CDisplayInformation>(adapter);
        EXPECT_FALSE(display->getName()->isEmpty());
        EXPECT_GT(display->getSettings()->getCount(), 0);
        if (!(adapter.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE)) continue;
        // The primary display's current mode covers the primary screen, from the origin.
        EXPECT_EQ(display->getBounds(),
                  (DisplayBounds{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}));
        // The checks between GetDC and ReleaseDC are of the EXPECT kind, so a mismatch does not
        // leave the test before the context is released.
        const HDC screen = GetDC(nullptr);
        EXPECT_EQ(display->getCurrentSetting()->getBitsPerPixel(), GetDeviceCaps(screen, BITSPIXEL));
        ReleaseDC(nullptr, screen);
    }
    // Without this the test would pass with nothing compared when no display is attached.
    EXPECT_GT(attached, 0);
}

}  // namespace
}  // namespace vora::win32
