#include "vora/win32/files/CFileType.h"

#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/uri/IURI.h"
#include "vora/values/CArray.h"
#include "vora/win32/files/iconURIs.h"

namespace vora::win32 {

namespace {

/// The extensions grow in steps of this many.
constexpr int extensionsGrowBy = 10;
/// The most units of a shell type name, which need not end with a zero when it fills them.
constexpr int typeNameLength = sizeof(SHFILEINFOW::szTypeName) / sizeof(wchar_t);

P<IURI> copyOf(IURI* uri) {
    return uri ? uri->clone() : nullptr;
}

String typeNameOf(const SHFILEINFOW& info) {
    int length = 0;
    while (length < typeNameLength && info.szTypeName[length] != L'\0') ++length;
    return stringFromWChar(info.szTypeName, length);
}

}  // namespace

CFileType::CFileType() : extensions_(newObject<CArray>(extensionsGrowBy)) {}

CFileType::CFileType(const SHFILEINFOW& info) : CFileType() {
    description_ = typeNameOf(info);
    systemIconIndex_ = info.iIcon;
}

void CFileType::setIconURI(IURI* uri) {
    iconURI_ = copyOf(uri);
}

void CFileType::addExtension(const String& extension) {
    // Strings never change, so the array may hold the text itself.
    extensions_->add(const_cast<IString*>(extension.get()));
}

void CFileType::setProgramURI(IURI* uri) {
    programURI_ = copyOf(uri);
}

P<IURI> CFileType::getIconURI() {
    if (systemIconIndex_ >= 0) return makeSystemIconURI(systemIconIndex_);
    return copyOf(iconURI_.get());
}

P<IEnum> CFileType::getExtensions() {
    return extensions_->enumerate();
}

P<IURI> CFileType::getProgramURI() {
    return copyOf(programURI_.get());
}

}  // namespace vora::win32
