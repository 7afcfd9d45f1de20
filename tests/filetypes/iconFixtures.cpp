/*
 * Supplies the icon tests with throwaway files, registry keys and icons whose contents are known
 * exactly. iconFileBytes composes an icon file in memory, and TestFile puts such bytes on disk and
 * names them by URI. TestFile and ClassesKey create their object in the constructor, throw if that
 * fails, and remove it in the destructor. The icon makers return handles that the caller must
 * destroy, and iconPixels reads an icon back for comparison.
 */
#include "iconFixtures.h"

#include <stdexcept>

#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"

namespace vora::win32::test {

namespace {

// The low byte goes first, as icon files require: 0x0102 is written as 02 01. put32 relies on this
// and writes its low half first.
void put16(std::string& out, unsigned value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// The first call, given no buffer, returns the length needed with the closing null; the second
// fills the buffer. A bare name is resolved against the current directory.
std::wstring fullPathOf(const std::wstring& name) {
    std::vector<wchar_t> buffer(GetFullPathNameW(name.c_str(), 0, nullptr, nullptr));
    GetFullPathNameW(name.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    return buffer.data();
}

const std::wstring classesRoot = L"Software\\Classes\\";

}  // namespace

// Builds a file with one 32-bit image of a single colour. For 16 by 16 the image takes 40 + 1024 +
// 64 = 1128 bytes, and the file 1150 with its 22 bytes of headers.
std::string iconFileBytes(int width, int height, std::uint32_t colour) {
    // Each mask row holds one bit a pixel, rounded up to whole 32-bit units: 16 pixels take 4
    // bytes, 33 would take 8.
    const int maskRow = (width + 31) / 32 * 4;
    const auto imageBytes = static_cast<std::uint32_t>(40 + width * height * 4 + maskRow * height);
    std::string out;
    put16(out, 0);  // reserved
    put16(out, 1);  // an icon
    put16(out, 1);  // one image
    // Width and height have one byte each. 256 is stored as 0, which the format reads as 256.
    out.push_back(static_cast<char>(width & 0xFF));
    out.push_back(static_cast<char>(height & 0xFF));
    out.push_back(0);  // no palette
    out.push_back(0);
    put16(out, 1);   // planes
    put16(out, 32);  // bits a pixel
    put32(out, imageBytes);
    // Where the image starts: after the 6-byte file header and the single 16-byte entry.
    put32(out, 6 + 16);
    // The image: its header counts the XOR and AND bitmaps together, bottom row first.
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height * 2));
    put16(out, 1);
    put16(out, 32);
    // These 24 zero bytes complete the 40-byte header; the fields before them take 16.
    for (int i = 0; i < 6; ++i) put32(out, 0);
    for (int i = 0; i < width * height; ++i) put32(out, colour);
    // A mask of zeros lets every pixel show.
    out.append(static_cast<std::size_t>(maskRow * height), '\0');
    return out;
}

// Replaces a file of the same name, so a leftover from an aborted run does no harm. A short write
// counts as a failure too, since a cut file would mislead the tests.
TestFile::TestFile(const std::wstring& name, std::string_view bytes) : path_(fullPathOf(name)) {
    const HANDLE file =
        CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make a test file");
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    if (!ok || written != bytes.size()) throw std::runtime_error("cannot write a test file");
}

TestFile::~TestFile() {
    DeleteFileW(path_.c_str());
}

// Built from parts, with a slash before the drive letter. Parsing it as one text would take a "#"
// or "%" in the file name for URI syntax.
P<IURI> TestFile::uri() const {
    std::wstring text = path_;
    for (wchar_t& c : text)
        if (c == L'\\') c = L'/';
    return newObject<CURI>("file", stringFromWChar((L"/" + text).c_str(), -1), String(),
                           String(nullStringTag), String(nullStringTag), String(nullStringTag),
                           String(nullStringTag));
}

namespace {

// Also succeeds if the key already exists. The handle is closed at once, as only the key's
// presence matters here.
bool createKey(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool inClassesRoot(const std::wstring& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, name.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

}  // namespace

// Registers under the current user first, then checks that the name shows up in the merged classes
// view, which is where class lookups read.
ClassesKey::ClassesKey(const std::wstring& name) : root_(HKEY_CURRENT_USER), path_(classesRoot + name) {
    if (!createKey(root_, path_)) throw std::runtime_error("cannot make a test key");
    if (inClassesRoot(name)) return;
    // A registry whose classes view lacks the user's own registrations (as Wine's does) takes the
    // key through the view itself, which keeps it with the machine's registrations of the prefix.
    RegDeleteTreeW(root_, path_.c_str());
    RegDeleteKeyW(root_, path_.c_str());
    // root_ and path_ must change together: set and the destructor combine them to find the key.
    // The prefix is dropped because this root is already the classes view.
    root_ = HKEY_CLASSES_ROOT;
    path_ = name;
    if (!createKey(root_, path_)) throw std::runtime_error("cannot make a test key");
}

ClassesKey::~ClassesKey() {
    // First everything beneath the key, then the key itself. Results are ignored, as a destructor
    // has no way to report them.
    RegDeleteTreeW(root_, path_.c_str());
    RegDeleteKeyW(root_, path_.c_str());
}

// An empty subkey means the key itself, and a null name its default value. Missing subkeys are
// created on the way.
void ClassesKey::set(const std::wstring& subkey, const wchar_t* name, const std::wstring& value) const {
    const std::wstring path = subkey.empty() ? path_ : path_ + L"\\" + subkey;
    HKEY key = nullptr;
    if (RegCreateKeyExW(root_, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        throw std::runtime_error("cannot make a test key");
    // The size is in bytes and includes the closing null: "abc" takes 4 * 2 = 8.
    const LSTATUS status = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    // Closed before the status is judged, so the throw cannot leak the key.
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) throw std::runtime_error("cannot set a test value");
}

// Fills a 32-bit bitmap through its memory and makes an icon from it. CreateIconIndirect copies
// both bitmaps, so they are deleted here and only the icon is left to the caller.
HICON makeColourIcon(int width, int height, std::uint32_t colour) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP colourBitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int i = 0; i < width * height; ++i) pixels[i] = colour;
    const HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
    ICONINFO icon{TRUE, 0, 0, mask, colourBitmap};
    const HICON result = CreateIconIndirect(&icon);
    DeleteObject(colourBitmap);
    DeleteObject(mask);
    return result;
}

// One bit a pixel in each mask, so 32 by 32 needs 4 * 32 = 128 bytes. With no colour bitmap, such
// an icon tests the size taken from the mask alone.
HICON makeMonochromeIcon(int width, int height) {
    const std::vector<BYTE> andMask(static_cast<std::size_t>((width + 7) / 8 * height), 0xFF);
    const std::vector<BYTE> xorMask(andMask.size(), 0x00);
    return CreateIcon(GetModuleHandleW(nullptr), width, height, 1, 1, andMask.data(), xorMask.data());
}

// Returns the pixels from the top row down, as 32-bit values. The result is empty, with both sizes
// 0, for a dead handle or an icon without a colour bitmap.
std::vector<std::uint32_t> iconPixels(HICON icon, int& width, int& height) {
    width = height = 0;
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return {};
    std::vector<std::uint32_t> pixels;
    BITMAP bitmap{};
    if (info.hbmColor && GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap)) {
        width = bitmap.bmWidth;
        height = bitmap.bmHeight;
        BITMAPINFO request{};
        request.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        request.bmiHeader.biWidth = width;
        request.bmiHeader.biHeight = -height;
        request.bmiHeader.biPlanes = 1;
        request.bmiHeader.biBitCount = 32;
        request.bmiHeader.biCompression = BI_RGB;
        pixels.resize(static_cast<std::size_t>(width * height));
        const HDC dc = CreateCompatibleDC(nullptr);
        // If the copy fails, the vector is emptied so that its zeros do not pass for pixels; width
        // and height stay set.
        if (!GetDIBits(dc, info.hbmColor, 0, static_cast<UINT>(height), pixels.data(), &request,
                       DIB_RGB_COLORS))
            pixels.clear();
        DeleteDC(dc);
    }
    // GetIconInfo made these bitmaps for the caller, so they are deleted on both paths, whether or
    // not pixels were read.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return pixels;
}

}  // namespace vora::win32::test
