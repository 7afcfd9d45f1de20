#include "vora/win32/files/CFileInformation.h"

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "vora/system/IPathes.h"
#include "vora/system/ISystem.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora::win32 {

namespace {

/// One entry of the translation table: a language and a code page.
struct Translation {
    WORD language;
    WORD codePage;
};

struct Value {
    const void* data = nullptr;
    /// Bytes for binary values, characters for text.
    UINT length = 0;
};

Value query(const void* block, const std::wstring& subBlock) {
    Value value;
    void* data = nullptr;
    if (VerQueryValueW(block, subBlock.c_str(), &data, &value.length) && data) value.data = data;
    return value;
}

std::wstring hex4(WORD value) {
    static constexpr wchar_t digits[] = L"0123456789abcdef";
    std::wstring text(4, L'0');
    for (int i = 3; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = digits[value & 0xF];
    return text;
}

}  // namespace

CFileInformation::CFileInformation(IURI* uri) {
    const String path = IPathes::get()->uriToPath(uri, IPathes::fileSchemeOnly);
    if (!path->isEmpty()) {
        const WideText name(path);
        DWORD ignored = 0;
        const DWORD length = GetFileVersionInfoSizeW(name, &ignored);
        if (length > 0) {
            std::vector<unsigned char> block(length);
            if (GetFileVersionInfoW(name, 0, length, block.data())) readVersionBlock(block.data());
        }
    }
    size_ = ISystem::get()->getFileSize(uri);
    times_ = ISystem::get()->getFileTimes(uri);
}

CFileInformation::CFileInformation(const void* versionBlock, std::int64_t size, const P<IFileTimes>& times)
    : size_(size), times_(times) {
    readVersionBlock(versionBlock);
}

void CFileInformation::readVersionBlock(const void* block) {
    if (!block) return;
    // The lengths are checked before a byte is read: a record cut short is no record.
    const Value fixed = query(block, L"\\");
    if (!fixed.data || fixed.length < sizeof(VS_FIXEDFILEINFO)) return;
    VS_FIXEDFILEINFO info;
    std::memcpy(&info, fixed.data, sizeof info);
    version_ = newObject<CFileVersion>(&info);

    const Value table = query(block, L"\\VarFileInfo\\Translation");
    if (!table.data || table.length < sizeof(Translation)) return;
    Translation first;
    std::memcpy(&first, table.data, sizeof first);
    const std::wstring folder = L"\\StringFileInfo\\" + hex4(first.language) + hex4(first.codePage) + L"\\";

    const struct {
        const wchar_t* key;
        String CFileInformation::*field;
    } strings[] = {
        {L"CompanyName", &CFileInformation::companyName_},
        {L"LegalCopyright", &CFileInformation::legalCopyright_},
        {L"LegalTrademarks", &CFileInformation::legalTrademarks_},
        {L"OriginalFilename", &CFileInformation::originalFilename_},
        {L"ProductName", &CFileInformation::productName_},
        {L"ProductVersion", &CFileInformation::productVersion_},
        {L"FileDescription", &CFileInformation::fileDescription_},
        {L"InternalName", &CFileInformation::internalName_},
    };
    for (const auto& [key, field] : strings) {
        const Value text = query(block, folder + key);
        if (!text.data) continue;
        // A value need not carry its terminator; its length bounds it.
        const auto* units = static_cast<const wchar_t*>(text.data);
        this->*field = stringFromWChar(units, static_cast<int>(wcsnlen(units, text.length)));
    }
}

}  // namespace vora::win32
