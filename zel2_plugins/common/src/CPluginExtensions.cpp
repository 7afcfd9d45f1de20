/*
 * Keeps extension strings in the order they were added and hands them out by index. Serialized,
 * the list is a count followed by that many strings, which deserialize relies on to know where to
 * stop.
 */
#include "zel2/common/CPluginExtensions.h"

#include <typeinfo>

#include "vora/core/errors.h"
#include "vora/streams/IDataInStream.h"
#include "vora/streams/IDataOutStream.h"
#include "vora/text/stringConv.h"
#include "vora/win32/base/win32Toolkit.h"

namespace zel2::common {

int CPluginExtensions::getCount() {
    return static_cast<int>(entries_.size());
}

vora::P<vora::IString> CPluginExtensions::getExtension(int index) {
    if (index < 0 || index >= getCount())
        throw vora::CInvalidArgError(L"index", L"getExtension", this, &typeid(CPluginExtensions));
    return entries_[static_cast<std::size_t>(index)];
}

// The case is folded before the comparison, so after "mp3" a call with "MP3" returns false and
// leaves the list as it was.
bool CPluginExtensions::addExtension(const vora::String& extension) {
    const vora::win32::WideText lower(extension.toLowerCase());
    // A copy of our own, so that the entry never shares the caller's buffer.
    const vora::String entry = vora::stringFromWChar(lower, static_cast<int>(lower.size()));
    for (const auto& existing : entries_)
        if (existing->equals(entry.get(), 0, -1)) return false;
    entries_.push_back(entry.getP());
    return true;
}

void CPluginExtensions::serialize(vora::IDataOutStream* out) {
    // An empty list is written as the count 0 alone.
    out->writeSize(getCount());
    for (const auto& entry : entries_) out->writeString(vora::String(entry));
}

bool CPluginExtensions::deserialize(vora::IDataInStream* in) {
    const int count = in->readSize();
    for (int i = 0; i < count; ++i) entries_.push_back(in->readString().getP());
    return true;
}

}  // namespace zel2::common
