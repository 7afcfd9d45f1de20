/*
 * Answers codec and format queries by index and makes empty profiles. Each codec has an
 * Enumeration entry at its own index in audio_ or video_, and that entry's vbr flag chooses which
 * of the codec's format lists is in force. A format index therefore has meaning only under the
 * current setting, so a caller sets "_VBRENABLED" before it counts or fetches formats. The format
 * calls hold mutex_ from the lookup until they return, so the setting cannot change between
 * choosing a format and using it.
 */
#include "CProfileManager.h"

#include <nserror.h>

#include <cstring>
#include <cwchar>

#include "CProfile.h"
#include "Text.h"

namespace zel2::standin {

namespace {

constexpr const char* kName = "IWMProfileManager";
constexpr DWORD kMostPasses = 2;

}  // namespace

// Sizes both vectors from the codec list, so that an index valid in codecsOf is valid in them too.
// Each entry starts with VBR off and one pass.
CProfileManager::CProfileManager()
    : TComObject(kName),
      audio_(codecsOf(WMMEDIATYPE_Audio).size()),
      video_(codecsOf(WMMEDIATYPE_Video).size()) {}

HRESULT CProfileManager::CreateEmptyProfile(WMT_VERSION version, IWMProfile** profile) {
    if (!profile) return E_POINTER;
    *profile = nullptr;
    if (version != WMT_VER_8_0 && version != WMT_VER_9_0) return E_INVALIDARG;
    // Comes after the argument checks, so a bad version gives E_INVALIDARG even when a failure is
    // injected.
    if (HRESULT failure = injectedFailure(kName, "CreateEmptyProfile"); FAILED(failure)) return failure;
    return guarded([&] {
        *profile = make<CProfile>(version).Detach();
        return S_OK;
    });
}

// Sets *settings only on success, so callers test the result before they touch it. The pointer
// leads into audio_ or video_, which is why callers that read or write through it hold mutex_.
const Codec* CProfileManager::find(REFGUID type, DWORD codec, Enumeration** settings) {
    const std::span<const Codec> codecs = codecsOf(type);
    // A type without codecs has an empty list and leaves here for every index, so it never reaches
    // the choice between the two vectors.
    if (codec >= codecs.size()) return nullptr;
    *settings = &(type == WMMEDIATYPE_Audio ? audio_ : video_)[codec];
    return &codecs[codec];
}

// Checks the index against the list that the vbr flag selects: with three formats in force, 0 to 2
// are found and 3 gives null. Switching the flag can make the same index name another format.
const CodecFormat* CProfileManager::findFormat(REFGUID type, DWORD codec, DWORD format) {
    Enumeration* settings;
    const Codec* found = find(type, codec, &settings);
    if (!found) return nullptr;
    const std::span<const CodecFormat> formats = formatsOf(*found, settings->vbr);
    return format < formats.size() ? &formats[format] : nullptr;
}

HRESULT CProfileManager::GetCodecInfoCount(REFGUID type, DWORD* count) {
    if (!count) return E_POINTER;
    *count = 0;
    if (codecsOf(type).empty()) return E_INVALIDARG;
    return serveValue("IWMCodecInfo", "GetCodecInfoCount", count, static_cast<DWORD>(codecsOf(type).size()));
}

HRESULT CProfileManager::GetCodecFormatCount(REFGUID type, DWORD codec, DWORD* count) {
    if (!count) return E_POINTER;
    *count = 0;
    std::lock_guard lock(mutex_);
    Enumeration* settings;
    const Codec* found = find(type, codec, &settings);
    if (!found) return E_INVALIDARG;
    return serveValue("IWMCodecInfo", "GetCodecFormatCount", count,
                      static_cast<DWORD>(formatsOf(*found, settings->vbr).size()));
}

HRESULT CProfileManager::GetCodecFormat(REFGUID type, DWORD codec, DWORD format, IWMStreamConfig** config) {
    if (!config) return E_POINTER;
    *config = nullptr;
    std::lock_guard lock(mutex_);
    const CodecFormat* found = findFormat(type, codec, format);
    if (!found) return E_INVALIDARG;
    if (HRESULT failure = injectedFailure("IWMCodecInfo", "GetCodecFormat"); FAILED(failure)) return failure;
    // findFormat has already proved that codec is in range, so it can index the list directly.
    return guarded([&] {
        *config = make<CStreamConfig>(settingsOf(type, codecsOf(type)[codec], *found)).Detach();
        return S_OK;
    });
}

HRESULT CProfileManager::GetCodecName(REFGUID type, DWORD codec, WCHAR* name, DWORD* length) {
    if (!length) return E_POINTER;
    // Covers an unknown major type as well: its list is empty, so even codec 0 is out of range.
    if (codec >= codecsOf(type).size()) return E_INVALIDARG;
    if (HRESULT failure = injectedFailure("IWMCodecInfo2", "GetCodecName"); FAILED(failure)) return failure;
    return guarded([&] { return copyText(codecsOf(type)[codec].name, name, length); });
}

HRESULT CProfileManager::GetCodecFormatDesc(REFGUID type, DWORD codec, DWORD format, IWMStreamConfig** config,
                                            WCHAR* description, DWORD* length) {
    if (!length) return E_POINTER;
    if (config) *config = nullptr;
    std::lock_guard lock(mutex_);
    const CodecFormat* found = findFormat(type, codec, format);
    if (!found) return E_INVALIDARG;
    if (HRESULT failure = injectedFailure("IWMCodecInfo2", "GetCodecFormatDesc"); FAILED(failure))
        return failure;
    return guarded([&] {
        // The text goes first: if it does not fit, the call fails with *config still null and no
        // object to release.
        if (HRESULT result = copyText(descriptionOf(type, *found), description, length); FAILED(result))
            return result;
        if (config) *config = make<CStreamConfig>(settingsOf(type, codecsOf(type)[codec], *found)).Detach();
        return S_OK;
    });
}

HRESULT CProfileManager::SetCodecEnumerationSetting(REFGUID type, DWORD codec, const WCHAR* name,
                                                    WMT_ATTR_DATATYPE valueType, const BYTE* value,
                                                    DWORD size) {
    if (!name || !value) return E_POINTER;
    std::lock_guard lock(mutex_);
    Enumeration* settings;
    const Codec* found = find(type, codec, &settings);
    if (!found) return E_INVALIDARG;
    const bool vbr = std::wcscmp(name, g_wszVBREnabled) == 0;
    const bool passes = std::wcscmp(name, g_wszNumPasses) == 0;
    if (!vbr && !passes) return NS_E_UNSUPPORTED_PROPERTY;
    if (vbr && !found->hasVbr()) return NS_E_UNSUPPORTED_PROPERTY;
    // Both settings are four bytes wide, a BOOL or a DWORD, so one size check and one copy serve
    // them both.
    if (size != sizeof(DWORD) || valueType != (vbr ? WMT_TYPE_BOOL : WMT_TYPE_DWORD)) return E_INVALIDARG;
    DWORD number;
    // Copied rather than read through a cast, as a BYTE pointer promises no alignment for a DWORD.
    std::memcpy(&number, value, sizeof number);
    if (passes && (number < 1 || number > kMostPasses)) return E_INVALIDARG;
    if (HRESULT failure = injectedFailure("IWMCodecInfo3", "SetCodecEnumerationSetting"); FAILED(failure))
        return failure;
    // Reached only after every check, so a failed call leaves the earlier setting in place. Any
    // nonzero BOOL counts as TRUE.
    if (vbr)
        settings->vbr = number != 0;
    else
        settings->passes = number;
    return S_OK;
}

}  // namespace zel2::standin
