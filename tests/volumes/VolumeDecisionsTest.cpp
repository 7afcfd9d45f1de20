#include <windows.h>

#include <winioctl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "support/textSupport.h"
#include "vora/text/IString.h"
#include "vora/win32/files/CVolumeManager.h"

// The volume manager's decisions over texts and storage device descriptors, on hand-laid records.
namespace vora::win32 {
namespace {

using test::toUtf8;

TEST(VolumeDecisions, EndsARootWithOneBackslash) {
    const struct {
        const char* root;
        const char* expected;
    } cases[] = {
        {"D:", "D:\\"},
        {"D:/", "D:\\"},
        {"D:\\", "D:\\"},
        {"D:\\mounted/", "D:\\mounted\\"},  // only the last slash is turned
        {"\\\\?\\Volume{0}", "\\\\?\\Volume{0}\\"},
        {"", "\\"},
    };
    for (const auto& [root, expected] : cases)
        EXPECT_EQ(toUtf8(CVolumeManager::appendBackslash(root)), expected) << root;
}

TEST(VolumeDecisions, FindsTheDriveOfAPathOrOfAFileURIPath) {
    const struct {
        const char* path;
        const char* root;
    } cases[] = {
        {"/D:/dir/file", "D:\\"},
        {"D:\\dir", "D:\\"},
        {"   d:\\dir  ", "d:\\"},  // trimmed first; the letter keeps its case
        {" /E:", "E:\\"},
        {"\\\\server\\share", "\\:\\"},  // no drive: asked about as it stands
        {"", ":\\"},
    };
    for (const auto& [path, root] : cases)
        EXPECT_EQ(toUtf8(CVolumeManager::getDriveRoot(path)), root) << path;
}

TEST(VolumeDecisions, DecodesSerialNumbersWrittenAsSwappedHexadecimalWords) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"3030", "00"},
        {"4142", "BA"},
        {"41424344", "BADC"},
        {"6162", "ba"},
        {"4a4B", "KJ"},        // digits of either case
        {"4120", "A"},         // the decoded text is trimmed
        {"4A4B4C", "4A4B4C"},  // incomplete last group
        {"0000", "0000"},      // decodes below 32
        {"7F41", "7F41"},      // decodes above 126
        {"41G2", "41G2"},      // not a hexadecimal digit
        {"  WD-WCC4E1234567 ", "WD-WCC4E1234567"},
        {"    ", ""},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(toUtf8(CVolumeManager::decodeSerialNumber(text)), expected) << text;
}

/// A STORAGE_DEVICE_DESCRIPTOR of size bytes, zero but for the fields the manager reads; serial
/// goes at serialOffset when it fits, followed by zeroes where there is room.
std::vector<unsigned char> descriptor(int size, unsigned char removable, std::uint32_t busType,
                                      std::uint32_t serialOffset, std::string_view serial) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    auto put = [&](int offset, const void* value, std::size_t length) {
        if (offset + length <= bytes.size()) std::memcpy(bytes.data() + offset, value, length);
    };
    put(CVolumeManager::removableMediaOffset, &removable, 1);
    put(CVolumeManager::serialNumberOffsetOffset, &serialOffset, 4);
    put(CVolumeManager::busTypeOffset, &busType, 4);
    if (serialOffset + serial.size() <= bytes.size())
        std::memcpy(bytes.data() + serialOffset, serial.data(), serial.size());
    return bytes;
}

// The record lays its fields where Windows does.
static_assert(offsetof(STORAGE_DEVICE_DESCRIPTOR, RemovableMedia) == CVolumeManager::removableMediaOffset);
static_assert(offsetof(STORAGE_DEVICE_DESCRIPTOR, SerialNumberOffset) ==
              CVolumeManager::serialNumberOffsetOffset);
static_assert(offsetof(STORAGE_DEVICE_DESCRIPTOR, BusType) == CVolumeManager::busTypeOffset);

TEST(VolumeDecisions, TakesRemovableMediaOrABusOfComingAndGoingDisksAsRemovable) {
    const struct {
        unsigned char removable;
        std::uint32_t busType;
        bool expected;
    } cases[] = {
        {0, BusTypeUsb, true},  // a USB disk that calls its medium fixed
        {0, BusType1394, true}, {0, BusTypeFibre, true}, {0, BusTypeSd, true},    {0, BusTypeMmc, true},
        {1, BusTypeSata, true}, {0, BusTypeSata, false}, {0, BusTypeScsi, false}, {0, BusTypeUnknown, false},
    };
    for (const auto& [removable, busType, expected] : cases) {
        const auto record = descriptor(64, removable, busType, 0, "");
        EXPECT_EQ(CVolumeManager::isRemovableStorage(record.data(), 64), expected)
            << int{removable} << " " << busType;
    }
    // Fields beyond the record count as 0.
    const auto shortRecord = descriptor(64, 0, BusTypeUsb, 0, "");
    EXPECT_FALSE(CVolumeManager::isRemovableStorage(shortRecord.data(), CVolumeManager::busTypeOffset + 3));
}

TEST(VolumeDecisions, ReadsTheSerialNumberWithinTheRecordOnly) {
    const struct {
        int size;
        std::uint32_t offset;
        const char* serial;
        const char* expected;
    } cases[] = {
        {64, 0, "", ""},  // no serial number
        {64, 40, "3030", "00"},
        {64, 40, "  4142  ", "BA"},
        {64, 40, "\x01\x1f-ABC123", "-ABC123"},  // leading controls go
        {64, 40, "   ", ""},
        {64, 60, "WXYZ", "WXYZ"},  // no terminator: the record's end bounds it
        {64, 64, "", ""},          // an offset at the end
        {64, 0x7FFFFFF0, "", ""},  // an offset far outside
        {64, 0xFFFFFFFF, "", ""},
    };
    for (const auto& [size, offset, serial, expected] : cases) {
        const auto record = descriptor(size, 0, 0, offset, serial);
        const String text = CVolumeManager::getSerialNumberOf(record.data(), size);
        EXPECT_EQ(toUtf8(text), expected) << offset;
        EXPECT_FALSE(text->isNull()) << offset;
    }
}

}  // namespace
}  // namespace vora::win32
