#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vora/core/P.h"
#include "vora/uri/IURI.h"

// What the file-type and icon tests make for themselves: icon files, icons, registrations of
// made-up extensions, and the pixels of an icon to compare.
namespace vora::win32::test {

/// The bytes of an icon file with one 32-bit image of one colour (0xAARRGGBB).
std::string iconFileBytes(int width, int height, std::uint32_t colour);

/// A file of the current folder, made with its bytes and deleted again by the destructor.
class TestFile {
public:
    TestFile(const std::wstring& name, std::string_view bytes);
    ~TestFile();
    TestFile(const TestFile&) = delete;
    TestFile& operator=(const TestFile&) = delete;

    /// "C:\...\name".
    const std::wstring& path() const { return path_; }
    /// The "file" URI of the path.
    P<IURI> uri() const;

private:
    std::wstring path_;
};

/// A key of HKEY_CLASSES_ROOT with its tree, made as the user's own registration under
/// HKEY_CURRENT_USER\Software\Classes where the classes view shows those, else through the view
/// itself; deleted by the destructor.
class ClassesKey {
public:
    explicit ClassesKey(const std::wstring& name);
    ~ClassesKey();
    ClassesKey(const ClassesKey&) = delete;
    ClassesKey& operator=(const ClassesKey&) = delete;

    /// Sets a string value of the key or of a subkey ("" for the key itself, a null name for the
    /// default value).
    void set(const std::wstring& subkey, const wchar_t* name, const std::wstring& value) const;

private:
    HKEY root_;
    std::wstring path_;
};

/// An icon made in memory: 32-bit colour of one colour, or monochrome.
HICON makeColourIcon(int width, int height, std::uint32_t colour);
HICON makeMonochromeIcon(int width, int height);

/// The colour bitmap of an icon as 0xAARRGGBB pixels, top row first; empty without one.
std::vector<std::uint32_t> iconPixels(HICON icon, int& width, int& height);

}  // namespace vora::win32::test
