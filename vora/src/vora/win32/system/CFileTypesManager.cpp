#include "vora/win32/system/CFileTypesManager.h"

#include <windows.h>

#include <shellapi.h>
#include <shlwapi.h>

#include <array>
#include <cstddef>

#include "vora/core/errors.h"
#include "vora/core/queryInterface.h"
#include "vora/files/IIconFactory.h"
#include "vora/system/IPathes.h"
#include "vora/text/IString.h"
#include "vora/text/IStringLocalizer.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/values/IEnum.h"
#include "vora/win32/base/win32Toolkit.h"
#include "vora/win32/files/CFileType.h"

namespace vora::win32 {

namespace {

const String nullString{nullStringTag};

/// The buffer of a registry key name and of an association text, in UTF-16 units.
constexpr DWORD keyNameLength = 512;
constexpr DWORD associationLength = 1024;
/// The standard icons of a type without an icon and of programs (IIconFactory::getStandardIconURI).
constexpr std::int32_t documentIcon = 1;
constexpr std::int32_t programIcon = 2;
constexpr UINT typeInfoFlags =
    SHGFI_USEFILEATTRIBUTES | SHGFI_TYPENAME | SHGFI_SYSICONINDEX | SHGFI_SMALLICON;

struct PerceivedTypeName {
    std::int32_t value;
    const char* key;
    const char* text;
};
/// In the order in which the catalogue lists the groups.
constexpr std::array<PerceivedTypeName, 6> perceivedTypeNames{{
    {PERCEIVED_TYPE_IMAGE, "vora.CFileTypesManager.ImageFiles", "Image Files"},
    {PERCEIVED_TYPE_AUDIO, "vora.CFileTypesManager.AudioFiles", "Audio Files"},
    {PERCEIVED_TYPE_VIDEO, "vora.CFileTypesManager.VideoFiles", "Video Files"},
    {PERCEIVED_TYPE_TEXT, "vora.CFileTypesManager.TextFiles", "Text Files"},
    {PERCEIVED_TYPE_COMPRESSED, "vora.CFileTypesManager.CompressedFiles", "Compressed Files"},
    {PERCEIVED_TYPE_SYSTEM, "vora.CFileTypesManager.SystemFiles", "System Files"},
}};

using AssocGetPerceivedTypeFunction = HRESULT(WINAPI*)(PCWSTR, PERCEIVED*, PERCEIVEDFLAG*, PWSTR*);

/// The association text, or null when the shell has none.
String queryAssociation(ASSOCF flags, ASSOCSTR what, const String& extension) {
    std::array<wchar_t, associationLength> buffer{};
    DWORD length = associationLength;
    if (AssocQueryStringW(flags, what, WideText(extension), nullptr, buffer.data(), &length) != S_OK)
        return nullString;
    return stringFromWChar(buffer.data(), -1);
}

/// The shell's answer for a name that need not exist; false when it has none.
bool queryTypeInfo(const String& name, DWORD attributes, SHFILEINFOW& info) {
    info = SHFILEINFOW{};
    return SHGetFileInfoW(WideText(name), attributes, &info, sizeof(info), typeInfoFlags) != 0;
}

/// A default-icon value as a path: the quotes around a program path go.
String unquoted(const String& text) {
    return text.replace("\"", "").replace("'", "");
}

}  // namespace

String CFileTypesManager::getPerceivedTypeName(std::int32_t perceivedType) {
    for (const PerceivedTypeName& name : perceivedTypeNames)
        if (name.value == perceivedType) return localize(name.key, name.text);
    return nullString;
}

bool CFileTypesManager::getPerceivedTypes(IFileTypeVisitor* visitor, void* userData) {
    if (!built_) return build(visitor, userData);
    for (const P<IFileType>& type : catalogue_)
        if (visitor && !visitor->visitFileType(type.get(), userData)) return false;
    return true;
}

bool CFileTypesManager::build(IFileTypeVisitor* visitor, void* userData) {
    catalogue_.clear();
    perceivedTypeIndex_.clear();
    AssocGetPerceivedTypeFunction getPerceivedType = nullptr;
    if (const HMODULE shlwapi = GetModuleHandleW(L"shlwapi.dll"))
        getPerceivedType = procAddress<AssocGetPerceivedTypeFunction>(shlwapi, "AssocGetPerceivedType");

    for (DWORD index = 0;; ++index) {
        std::array<wchar_t, keyNameLength> name{};
        DWORD length = keyNameLength;
        if (RegEnumKeyExW(HKEY_CLASSES_ROOT, index, name.data(), &length, nullptr, nullptr, nullptr,
                          nullptr) != ERROR_SUCCESS)
            break;
        if (length <= 1) continue;
        // The extension keys come first; the rest of the keys are classes.
        if (name[0] != L'.') break;

        const String extension = stringFromWChar(name.data(), static_cast<int>(length));
        SHFILEINFOW info{};
        queryTypeInfo(extension, FILE_ATTRIBUTE_NORMAL, info);
        const P<CFileType> type = newObject<CFileType>(info);
        type->addExtension(extension);
        PERCEIVED perceived = PERCEIVED_TYPE_UNKNOWN;
        PERCEIVEDFLAG perceivedFlags = 0;
        if (getPerceivedType && getPerceivedType(name.data(), &perceived, &perceivedFlags, nullptr) == S_OK) {
            type->setPerceivedType(perceived);
            perceivedTypeIndex_[perceived].push_back(catalogue_.size());
        }
        catalogue_.emplace_back(type);
        if (visitor && !visitor->visitFileType(type.get(), userData)) return false;
    }
    for (const PerceivedTypeName& name : perceivedTypeNames)
        if (!addGroup(name.value, visitor, userData)) return false;
    built_ = true;
    return true;
}

bool CFileTypesManager::addGroup(std::int32_t perceivedType, IFileTypeVisitor* visitor, void* userData) {
    const P<CFileType> group = newObject<CFileType>();
    group->setDescription(getPerceivedTypeName(perceivedType));
    group->setPerceivedType(perceivedType);
    group->setPerceivedTypeGroup(true);
    bool hasExtension = false;
    for (const std::size_t position : perceivedTypeIndex_[perceivedType]) {
        IFileType* member = catalogue_[position].get();
        auto* record = queryInterface<CFileType>(member);
        if (!record) throw CCastError(member, typeid(CFileType));
        if (group->getSystemIconIndex() < 1) group->setSystemIconIndex(record->getSystemIconIndex());
        const P<IEnum> extensions = member->getExtensions();
        while (extensions->hasMoreElements()) {
            group->addExtension(String(queryInterface<IString>(extensions->nextMutableElement().get())));
            hasExtension = true;
        }
    }
    if (!hasExtension) return true;
    catalogue_.emplace_back(group);
    return !visitor || visitor->visitFileType(group.get(), userData);
}

P<IFileType> CFileTypesManager::getFileTypeForExtension(const String& extension) {
    const String key = extension.toLowerCase();
    if (const auto found = cache_.find(key); found != cache_.end()) return found->second;

    const String description =
        queryAssociation(ASSOCF_INIT_DEFAULTTOSTAR, ASSOCSTR_FRIENDLYDOCNAME, extension);
    if (description->isNull()) return nullptr;
    P<IURI> programURI;
    if (const String program = queryAssociation(ASSOCF_NONE, ASSOCSTR_EXECUTABLE, extension);
        !program->isNull()) {
        try {
            programURI = IPathes::get()->pathToURI(program);
        } catch (const CException&) {
            // A program path that makes no URI leaves the type without a program, nothing more.
        }
    }
    const String programName = queryAssociation(ASSOCF_NONE, ASSOCSTR_FRIENDLYAPPNAME, extension);

    String iconText;
    if (extension->equalsIgnoreCase(".exe", 0, -1)) {
        iconText = IIconFactory::get()->getStandardIconURI(programIcon)->getPath();
    } else if (const String defaultIcon = queryAssociation(
                   ASSOCF_INIT_DEFAULTTOSTAR | ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_DEFAULTICON, extension);
               !defaultIcon->isNull()) {
        iconText = unquoted(defaultIcon);
    } else {
        const String name = key->startsWith("*", 0) ? key : "*" + key;
        SHFILEINFOW info{};
        if (queryTypeInfo(name, FILE_ATTRIBUTE_NORMAL, info) && info.iIcon > 0) {
            // The shell has an icon of its own for the type, and its name wins too.
            const P<CFileType> type = newObject<CFileType>(info);
            type->addExtension(extension);
            type->setProgramName(programName);
            type->setProgramURI(programURI.get());
            cache_[key] = type;
            return type;
        }
        iconText = IIconFactory::get()->getStandardIconURI(documentIcon)->getPath();
    }
    if (description->isEmpty() || iconText->isEmpty()) return nullptr;

    const P<CFileType> type = newObject<CFileType>();
    type->addExtension(extension);
    type->setDescription(description);
    type->setProgramName(programName);
    type->setProgramURI(programURI.get());
    const P<IURI> iconPath = IPathes::get()->pathToURI(iconText);
    CURI iconURI("winresicon", iconPath->getPath(), nullString, nullString, nullString, nullString,
                 nullString);
    type->setIconURI(&iconURI);
    cache_[key] = type;
    return type;
}

P<IFileType> CFileTypesManager::getFileType(IURI* file) {
    const String rawExtension = file->getExtension();
    const String extension = rawExtension->isNull() ? String() : rawExtension.toLowerCase();
    const bool directory = file->isDirectory();
    if (!directory && !extension->equals(".exe", 0, -1) && !extension->equals(".lnk", 0, -1))
        return getFileTypeForExtension(extension);

    // Folders, programs and shortcuts each have a name and an icon of their own.
    const String path = IPathes::get()->uriToPath(file, IPathes::fileSchemeOnly);
    if (path->isNull()) return nullptr;
    const String key = path.toLowerCase();
    if (const auto found = cache_.find(key); found != cache_.end()) return found->second;
    SHFILEINFOW info{};
    if (!queryTypeInfo(path, directory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL, info))
        return nullptr;
    const P<CFileType> type = newObject<CFileType>(info);
    if (!extension->isEmpty()) type->addExtension(extension);
    if (!key->isEmpty()) cache_[key] = type;
    return type;
}

}  // namespace vora::win32
