#include "vora/win32/system/CIconFactory.h"

#include <shellapi.h>

#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "vora/core/errors.h"
#include "vora/streams/CBase64InStream.h"
#include "vora/streams/CBase64OutStream.h"
#include "vora/streams/CStringInStream.h"
#include "vora/streams/CStringOutStream.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/win32/base/win32Support.h"
#include "vora/win32/base/win32Toolkit.h"
#include "vora/win32/files/CIcon.h"
#include "vora/win32/files/iconURIs.h"

namespace vora::win32 {

namespace {

const String nullString{nullStringTag};

/// The longest executable path the factory reads, in UTF-16 units.
constexpr DWORD modulePathLength = 2000;
/// The size in pixels at which "winresicon" asks for the small icon.
constexpr std::int32_t smallIconSize = 16;
/// The bytes of the width and of the height ahead of an embedded icon's pixels.
constexpr std::size_t embeddedHeaderSize = 8;
constexpr int bytesPerPixel = 4;
/// Icons are loaded for the icon objects to own, so never from the shared cache, whose icons a
/// caller must not destroy.
constexpr UINT ownedIconFlags = LR_DEFAULTCOLOR;

struct StandardIcon {
    const char* before;
    const char* vista;
};
constexpr std::array<StandardIcon, 13> standardIcons{{
    {"winresicon:shell32.dll,-1", "winresicon:shell32.dll,-1"},
    {"winresicon:shell32.dll,-2", "winresicon:imageres.dll,-2"},
    {"winresicon:shell32.dll,-3", "winresicon:imageres.dll,-15"},
    {"winresicon:shell32.dll,-4", "winresicon:imageres.dll,-5"},
    {"winresicon:shell32.dll,-5", "winresicon:imageres.dll,-4"},
    {"winresicon:shell32.dll,-18", "winresicon:imageres.dll,-25"},
    {"winresicon:shell32.dll,-236", "winresicon:imageres.dll,-113"},
    {"winresicon:shell32.dll,-44", "winresicon:imageres.dll,-1024"},
    {"winresicon:shell32.dll,-242", "winresicon:shell32.dll,-242"},
    {"winresicon:shell32.dll,-299", "winresicon:shell32.dll,-299"},
    {"winresicon:shell32.dll,-302", "winresicon:imageres.dll,-61"},
    {"winresicon:shell32.dll,-319", "winresicon:shell32.dll,-319"},
    {"winresicon:explorer.exe,-101", "winresicon:explorer.exe,-101"},
}};
constexpr const char* unknownStandardIcon = "winresicon:shell32,-1";

std::int32_t readInt32(const std::byte* data) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint32_t>(data[i]);
    return static_cast<std::int32_t>(value);
}

void writeInt32(std::vector<std::byte>& out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::byte>((bits >> (8 * i)) & 0xFF));
}

/// The Windows path of a module or file named by the decoded path of an icon URI.
String filePathOf(const String& path) {
    CURI file("file", path, nullString, nullString, nullString, nullString, nullString);
    return uriToFilePath(&file);
}

using DeviceContext = UniqueResource<HDC, DeleteDC>;
using Bitmap = UniqueResource<HBITMAP, DeleteObject>;

/// Every byte the stream still delivers.
std::vector<std::byte> readAll(IInStream& in) {
    std::vector<std::byte> data;
    std::array<std::byte, 4096> chunk{};
    for (int count; (count = in.read(chunk.data(), static_cast<int>(chunk.size()))) > 0;)
        data.insert(data.end(), chunk.begin(), chunk.begin() + count);
    return data;
}

HICON createEmbeddedIcon(IURI& uri) {
    const P<CStringInStream> text =
        newObject<CStringInStream>(static_cast<const char*>(toCPString(uri.getPath())->getData()));
    const P<CBase64InStream> base64 = newObject<CBase64InStream>(text, nullptr);
    const std::vector<std::byte> data = readAll(*base64);
    const std::optional<EmbeddedIconSize> size = embeddedIconSize(data);
    if (!size) return nullptr;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size->width;
    info.bmiHeader.biHeight = -size->height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const std::size_t pixelBytes = static_cast<std::size_t>(size->width) * size->height * bytesPerPixel;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(pixelBytes);

    const DeviceContext dc(CreateCompatibleDC(nullptr));
    void* bits = nullptr;
    const Bitmap colour(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!colour.get() || !bits) return nullptr;
    std::memcpy(bits, data.data() + embeddedHeaderSize, pixelBytes);
    // An all-zero AND mask: the alpha of the pixels alone says what shows through. Rows of a
    // monochrome bitmap are padded to 16 bits.
    const std::vector<std::byte> maskBits(static_cast<std::size_t>((size->width + 15) / 16) * 2 *
                                          size->height);
    const Bitmap mask(CreateBitmap(size->width, size->height, 1, 1, maskBits.data()));
    if (!mask.get()) return nullptr;

    ICONINFO icon{};
    icon.fIcon = TRUE;
    icon.hbmMask = mask.get();
    icon.hbmColor = colour.get();
    // The icon gets copies of both bitmaps.
    return CreateIconIndirect(&icon);
}

}  // namespace

const char* standardIconURIText(std::int32_t id, bool vistaOrLater) {
    if (id < 0 || static_cast<std::size_t>(id) >= standardIcons.size()) return unknownStandardIcon;
    const StandardIcon& icon = standardIcons[static_cast<std::size_t>(id)];
    return vistaOrLater ? icon.vista : icon.before;
}

ResourceIconLocation parseResourceIconLocation(const String& text) {
    const int comma = text->findLast(CodePoint(','), -1).charIndex;
    if (comma < 0) return {text, 0};
    return {text.slice(0, comma), parseIntDefault(text.slice(comma + 1, -1), 0, 10)};
}

std::optional<EmbeddedIconSize> embeddedIconSize(std::span<const std::byte> data) {
    if (data.size() < embeddedHeaderSize) return std::nullopt;
    const EmbeddedIconSize size{readInt32(data.data()), readInt32(data.data() + 4)};
    if (size.width <= 0 || size.height <= 0) return std::nullopt;
    const std::uint64_t pixelBytes = static_cast<std::uint64_t>(size.width) * size.height * bytesPerPixel;
    if (pixelBytes > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    if (data.size() - embeddedHeaderSize < pixelBytes) return std::nullopt;
    return size;
}

CIconFactory::CIconFactory() : vistaOrLater_(isOSVersionAtLeast(6, 0, -1, -1)) {
    std::array<wchar_t, modulePathLength + 1> path{};
    GetModuleFileNameW(nullptr, path.data(), modulePathLength);
    SHFILEINFOW info{};
    systemImageList_ = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(path.data(), 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    // A program started by a path that the shell cannot open still gets the list, which is the same
    // for every name: asked by name alone, the shell does not open the file.
    if (!systemImageList_)
        systemImageList_ = reinterpret_cast<HIMAGELIST>(
            SHGetFileInfoW(path.data(), FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                           SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES));
}

P<IIcon> CIconFactory::loadIcon(IURI* uri, std::int32_t width, std::int32_t height) {
    P<IIcon> icon = createIcon(uri, width, height);
    if (!icon) throw CError("Error loading icon " + uri->toString(), nullString);
    return icon;
}

P<IIcon> CIconFactory::createIcon(IURI* uri, std::int32_t width, std::int32_t height) {
    const HICON handle = createIconHandle(*uri, width, height);
    if (!handle) return nullptr;
    return newObject<CIcon>(handle, true);
}

HICON CIconFactory::createIconHandle(IURI& uri, std::int32_t width, std::int32_t height) {
    const int smallWidth = GetSystemMetrics(SM_CXSMICON);
    const int smallHeight = GetSystemMetrics(SM_CYSMICON);
    if (uri.isScheme("winsysicon")) {
        const int index = parseInt(uri.getSchemeSpecificPart(), 10);
        return ImageList_GetIcon(systemImageList_, index, ILD_TRANSPARENT);
    }
    if (uri.isScheme("iconfile")) {
        // The host is not read: an icon file is always a path of this machine.
        const WideText path(filePathOf(uri.getPath()));
        const String fragment = uri.getFragment();
        if (fragment->isEmpty() || fragment->equals("-1", 0, -1))
            return static_cast<HICON>(LoadImageW(nullptr, path, IMAGE_ICON, smallWidth, smallHeight,
                                                 LR_LOADFROMFILE | ownedIconFlags));
        // The icon of that index in the file, which may be an icon file, a program or a library.
        int index = 0;
        try {
            index = parseInt(fragment, 10);
        } catch (const CParseError&) {
            return nullptr;  // a fragment that is no index names no icon
        }
        HICON icon = nullptr;
        const UINT count = ExtractIconExW(path, index, nullptr, &icon, 1);
        return count != 0 ? icon : nullptr;
    }
    if (uri.isScheme("winresicon")) {
        const ResourceIconLocation location = parseResourceIconLocation(uri.getPath());
        const WideText module(filePathOf(location.module));
        const bool small = width == smallIconSize || height == smallIconSize;
        HICON icon = nullptr;
        const UINT count = small ? ExtractIconExW(module, location.index, nullptr, &icon, 1)
                                 : ExtractIconExW(module, location.index, &icon, nullptr, 1);
        return count != 0 ? icon : nullptr;
    }
    if (uri.isScheme("embeddedresourceicon")) return createEmbeddedIcon(uri);
    return loadIconHandle(&uri, smallWidth, smallHeight, ownedIconFlags);
}

P<IURI> CIconFactory::getStandardIconURI(std::int32_t id) {
    return newObject<CURI>(String(standardIconURIText(id, vistaOrLater_)));
}

P<IURI> CIconFactory::createEmbeddedIconURI(const void* pixels, std::int32_t stride, std::int32_t rows) {
    const std::int32_t rowBytes = stride < 0 ? -stride : stride;
    const std::int32_t width = rowBytes / bytesPerPixel;
    std::vector<std::byte> data;
    writeInt32(data, width);
    writeInt32(data, rows);
    // Only the pixels of each row: a row may be padded beyond them, but never 32-bit ones.
    const auto* row = static_cast<const std::byte*>(pixels);
    const std::size_t pixelBytes = static_cast<std::size_t>(width) * bytesPerPixel;
    for (std::int32_t y = 0; y < rows; ++y, row += stride) data.insert(data.end(), row, row + pixelBytes);

    const P<CStringOutStream> text = newObject<CStringOutStream>();
    {
        const P<CBase64OutStream> base64 = newObject<CBase64OutStream>(text, nullptr);
        base64->write(data.data(), static_cast<int>(data.size()));
        base64->flush();
        // Closed, the target takes no second text when the Base64 stream goes.
        text->close();
    }
    // The text ends with the 0 byte that the Base64 stream writes after it.
    String encoded = text->getString();
    const int end = encoded->find(CodePoint(0), 0).charIndex;
    if (end >= 0) encoded = encoded.slice(0, end);
    return newObject<CURI>("embeddedresourceicon", encoded, nullString, nullString, nullString, nullString,
                           nullString);
}

}  // namespace vora::win32
