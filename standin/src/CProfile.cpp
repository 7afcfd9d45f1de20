/*
 * Keeps a profile's version, texts and list of streams, and exchanges streams with callers as
 * CStreamConfig objects. A stream's settings enter the list only when AddStream or ReconfigStream
 * takes them from a configuration. Stream numbers in the list are unique and not 0: AddStream
 * checks this, and ReconfigStream replaces the entry that has the same number. The mutex guards
 * the texts and the list.
 */
#include "CProfile.h"

#include <nserror.h>

#include "Text.h"

namespace zel2::standin {

namespace {
constexpr const char* kName = "IWMProfile";
constexpr WORD kLastStreamNumber = 63;
}  // namespace

CProfile::CProfile(WMT_VERSION version) : TComObject(kName) {
    settings_.version = version;
}

CProfile* CProfile::from(IWMProfile* profile) {
    // Null for a null pointer as well as for an object of another class.
    return dynamic_cast<CProfile*>(profile);
}

ProfileSettings CProfile::settings() {
    // The caller gets a copy made under the lock, so later changes to the profile do not reach it.
    std::lock_guard lock(mutex_);
    return settings_;
}

// Call it with mutex_ held, and drop the pointer before unlocking: push_back in AddStream may move
// the elements.
StreamSettings* CProfile::findStream(WORD number) {
    for (StreamSettings& stream : settings_.streams)
        if (stream.number == number) return &stream;
    return nullptr;
}

HRESULT CProfile::GetVersion(WMT_VERSION* version) {
    // Read without the lock, since the version is set in the constructor and no method here
    // changes it.
    return serveValue(kName, "GetVersion", version, settings_.version);
}

HRESULT CProfile::GetName(WCHAR* name, DWORD* length) {
    if (HRESULT failure = injectedFailure(kName, "GetName"); FAILED(failure)) return failure;
    std::lock_guard lock(mutex_);
    return guarded([&] { return copyText(settings_.name, name, length); });
}

HRESULT CProfile::GetDescription(WCHAR* description, DWORD* length) {
    if (HRESULT failure = injectedFailure(kName, "GetDescription"); FAILED(failure)) return failure;
    std::lock_guard lock(mutex_);
    return guarded([&] { return copyText(settings_.description, description, length); });
}

HRESULT CProfile::setText(const char* method, std::wstring& field, const WCHAR* text) {
    if (!text) return E_POINTER;
    if (HRESULT failure = injectedFailure(kName, method); FAILED(failure)) return failure;
    return guarded([&] {
        // field refers to a member of settings_, so only the assignment needs the lock. Copying
        // the text first means a failed allocation leaves the old text.
        std::wstring copy(text);
        std::lock_guard lock(mutex_);
        field = std::move(copy);
        return S_OK;
    });
}

HRESULT CProfile::SetName(const WCHAR* name) {
    return setText("SetName", settings_.name, name);
}

HRESULT CProfile::SetDescription(const WCHAR* description) {
    return setText("SetDescription", settings_.description, description);
}

HRESULT CProfile::GetStreamCount(DWORD* count) {
    std::lock_guard lock(mutex_);
    return serveValue(kName, "GetStreamCount", count, static_cast<DWORD>(settings_.streams.size()));
}

HRESULT CProfile::GetStream(DWORD index, IWMStreamConfig** config) {
    if (!config) return E_POINTER;
    *config = nullptr;
    std::lock_guard lock(mutex_);
    // index is a position in the order of adding, not a stream number: after adding streams 2 and
    // 1, index 0 gives stream 2.
    if (index >= settings_.streams.size()) return E_INVALIDARG;
    if (HRESULT failure = injectedFailure(kName, "GetStream"); FAILED(failure)) return failure;
    return guarded([&] {
        *config = make<CStreamConfig>(settings_.streams[index]).Detach();
        return S_OK;
    });
}

HRESULT CProfile::GetStreamByNumber(WORD number, IWMStreamConfig** config) {
    if (!config) return E_POINTER;
    *config = nullptr;
    std::lock_guard lock(mutex_);
    const StreamSettings* stream = findStream(number);
    if (!stream) return NS_E_INVALID_STREAM;
    if (HRESULT failure = injectedFailure(kName, "GetStreamByNumber"); FAILED(failure)) return failure;
    return guarded([&] {
        *config = make<CStreamConfig>(*stream).Detach();
        return S_OK;
    });
}

HRESULT CProfile::AddStream(IWMStreamConfig* config) {
    if (!config) return E_POINTER;
    CStreamConfig* own = CStreamConfig::from(config);
    if (!own) return E_INVALIDARG;
    return guarded([&] {
        // The configuration is read before the profile's lock is taken, so the two objects' work
        // does not nest. The number check and push_back then share one lock, so two threads adding
        // the same number cannot both succeed.
        StreamSettings stream = own->settings();
        std::lock_guard lock(mutex_);
        if (stream.number == 0 || findStream(stream.number)) return NS_E_INVALID_STREAM;
        if (HRESULT failure = injectedFailure(kName, "AddStream"); FAILED(failure)) return failure;
        settings_.streams.push_back(std::move(stream));
        return S_OK;
    });
}

HRESULT CProfile::ReconfigStream(IWMStreamConfig* config) {
    if (!config) return E_POINTER;
    CStreamConfig* own = CStreamConfig::from(config);
    if (!own) return E_INVALIDARG;
    return guarded([&] {
        StreamSettings stream = own->settings();
        std::lock_guard lock(mutex_);
        StreamSettings* existing = findStream(stream.number);
        // The number picks the entry and the type must agree: a video configuration numbered 1
        // cannot replace audio stream 1. The entry keeps its place, so GetStream indexes do not
        // shift.
        if (!existing || existing->type != stream.type) return NS_E_INVALID_STREAM;
        if (HRESULT failure = injectedFailure(kName, "ReconfigStream"); FAILED(failure)) return failure;
        *existing = std::move(stream);
        return S_OK;
    });
}

// Offers the lowest free number but does not reserve it, as the list is unchanged until AddStream.
// Two calls in a row give the same number, and if both configurations keep it, the second
// AddStream fails with NS_E_INVALID_STREAM.
HRESULT CProfile::CreateNewStream(REFGUID type, IWMStreamConfig** config) {
    if (!config) return E_POINTER;
    *config = nullptr;
    if (type != WMMEDIATYPE_Audio && type != WMMEDIATYPE_Video) return E_INVALIDARG;
    std::lock_guard lock(mutex_);
    // With 1 and 3 taken the search stops at 2; with 1 to 63 all taken it ends at 64 and the call
    // fails.
    WORD number = 1;
    while (number <= kLastStreamNumber && findStream(number)) ++number;
    if (number > kLastStreamNumber) return NS_E_INVALID_STREAM;
    if (HRESULT failure = injectedFailure(kName, "CreateNewStream"); FAILED(failure)) return failure;
    return guarded([&] {
        StreamSettings stream;
        stream.type = type;
        stream.number = number;
        *config = make<CStreamConfig>(std::move(stream)).Detach();
        return S_OK;
    });
}

}  // namespace zel2::standin
