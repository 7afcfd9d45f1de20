/*
 * Checks how Windows device names such as CON or LPT1 are recognized in a single name and made
 * harmless in a name or a whole path. The first table fixes which spellings count as reserved,
 * near misses included. The second runs each text through both cleaners, which differ in whether
 * slashes and backslashes split the text into separate names.
 */
#include <gtest/gtest.h>

#include "support/textSupport.h"
#include "vora/text/IString.h"
#include "vora/win32/system/reservedNames.h"

namespace vora::win32 {
namespace {

TEST(ReservedNames, TellsADevicesNameInEverySpelling) {
    const struct {
        const wchar_t* name;
        bool reserved;
    } cases[] = {
        {L"CON", true},         {L"con", true},        {L"Nul.txt", true},   {L"aux.tar.gz", true},
        {L"PRN", true},         {L"COM1", true},       {L"lpt9.log", true},  {L"COM\u00B9", true},
        {L"LPT\u00B3.x", true}, {L"NUL  ", true},      {L"nul .txt", true},  {L"prn:stream", true},
        {L"COM0", false},       {L"LPT10", false},     {L"CONSOLE", false},  {L"xNUL", false},
        {L" NUL", false},       {L"NUL_", false},      {L"", false},         {L".nul", false},
        {L"COM", false},        {L"COM\u2074", false}, {L"N\u00DCL", false}, {L"nu", false},
    };
    for (const auto& [name, reserved] : cases)
        EXPECT_EQ(isReservedDeviceName(name), reserved) << test::toUtf8(String(name));
}

TEST(ReservedNames, CleansTheFirstCharacterOfEachDeviceName) {
    // A null replacement asks for a per cent escape of the first character: C is 0x43, so "Con"
    // becomes "%43on". An empty replacement that is not null drops the character instead, so the
    // path "/nul/" becomes "/ul/".
    const String escape{nullStringTag};
    const struct {
        const wchar_t* text;
        String replacement;
        const wchar_t* name;
        const wchar_t* path;
    } cases[] = {
        {L"nul.txt", L"_", L"_ul.txt", L"_ul.txt"},
        {L"Con", escape, L"%43on", L"%43on"},
        {L"a/CON/b\\aux.x/c", L"_", L"a/CON/b\\aux.x/c", L"a/_ON/b\\_ux.x/c"},  // a path is no name
        {L"/nul/", L"", L"/nul/", L"/ul/"},
        {L"com\u00B2", escape, L"%63om\u00B2", L"%63om\u00B2"},
        {L"plain/names.txt", L"_", L"plain/names.txt", L"plain/names.txt"},
    };
    for (const auto& [text, replacement, name, path] : cases) {
        EXPECT_EQ(test::toUtf8(cleanReservedDeviceName(text, replacement)), test::toUtf8(String(name)));
        EXPECT_EQ(test::toUtf8(cleanReservedDeviceNames(text, replacement)), test::toUtf8(String(path)));
    }
}

}  // namespace
}  // namespace vora::win32
