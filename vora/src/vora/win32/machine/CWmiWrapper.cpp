#include "vora/win32/machine/CWmiWrapper.h"

#include <wbemprov.h>

#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/win32/base/win32Toolkit.h"

namespace vora::win32 {

namespace {

/// Clears the variant however the reader leaves.
using VariantGuard = UniqueResource<VARIANT*, VariantClear>;

bool isEmptyOrNull(const VARIANT& value) {
    return value.vt == VT_EMPTY || value.vt == VT_NULL;
}

/// The first of the types that the value converts to in place; the last failure when none.
HRESULT changeToFirstOf(VARIANT* value, std::initializer_list<VARTYPE> types) {
    HRESULT result = E_FAIL;
    for (const VARTYPE type : types) {
        result = VariantChangeType(value, value, 0, type);
        if (SUCCEEDED(result)) return result;
    }
    return result;
}

/// The integer a converted variant holds, through its pointer when it is a reference.
std::int64_t integerOf(const VARIANT& value) {
    const bool byRef = (value.vt & VT_BYREF) != 0;
    switch (value.vt & ~VT_BYREF) {
        case VT_I4:
            return byRef ? *value.plVal : value.lVal;
        case VT_UI4:
            return byRef ? *value.pulVal : value.ulVal;
        case VT_I8:
            return byRef ? *value.pllVal : value.llVal;
        case VT_UI8:
            return static_cast<std::int64_t>(byRef ? *value.pullVal : value.ullVal);
        default:
            return 0;
    }
}

}  // namespace

CWmiWrapper::CWmiWrapper(bool administrativeLocator)
    : CWmiWrapper(administrativeLocator ? CLSID_WbemAdministrativeLocator : CLSID_WbemLocator) {}

CWmiWrapper::CWmiWrapper(const CLSID& locatorClass) : queryLanguage_(String("WQL")) {
    // A thread already in the single-threaded apartment refuses the change; it stays there, is not
    // balanced at destruction, and the connection is still tried.
    lastResult_ = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    comInitialised_ = SUCCEEDED(lastResult_);
    lastResult_ = CoCreateInstance(locatorClass, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                   reinterpret_cast<void**>(locator_.GetAddressOf()));
    if (FAILED(lastResult_)) return;
    const CWinString nameSpace(String(L"ROOT\\CIMV2"));
    lastResult_ = locator_->ConnectServer(nameSpace.get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                          services_.GetAddressOf());
    if (FAILED(lastResult_)) return;
    lastResult_ = CoSetProxyBlanket(services_.Get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                                    RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
}

CWmiWrapper::~CWmiWrapper() {
    // The objects go before the apartment they live in.
    services_.Reset();
    locator_.Reset();
    if (comInitialised_) CoUninitialize();
}

HRESULT CWmiWrapper::execQuery(const String& query, IEnumWbemClassObject** out, long flags,
                               IWbemContext* context) {
    // A positive code would read as success to a caller that tests for a negative one, and send it
    // on to an enumerator that was never set.
    if (!services_) return lastResult_ = E_HANDLE;
    const CWinString text(query);
    return lastResult_ = services_->ExecQuery(queryLanguage_.get(), text.get(), flags, context, out);
}

void CWmiWrapper::setLastResult(HRESULT result) {
    lastResult_ = result;
}

HRESULT CWmiWrapper::getLastResult() {
    return lastResult_;
}

HRESULT CWmiWrapper::getProperty(IWbemClassObject* object, const String& name, VARIANT* out) {
    VariantInit(out);
    const CWinString property(name);
    return object->Get(property.get(), 0, out, nullptr, nullptr);
}

HRESULT CWmiWrapper::getIntProperty(IWbemClassObject* object, const String& name, std::int32_t* out) {
    *out = -1;
    VARIANT value;
    const HRESULT got = getProperty(object, name, &value);
    if (FAILED(got)) return got;
    const VariantGuard guard(&value);
    if (isEmptyOrNull(value)) return E_FAIL;
    const HRESULT changed = changeToFirstOf(&value, {VT_I4, VT_I8, VT_UI4, VT_UI8});
    if (FAILED(changed)) return changed;
    *out = static_cast<std::int32_t>(integerOf(value));
    return S_OK;
}

HRESULT CWmiWrapper::getInt64Property(IWbemClassObject* object, const String& name, std::int64_t* out) {
    *out = -1;
    VARIANT value;
    const HRESULT got = getProperty(object, name, &value);
    if (FAILED(got)) return got;
    const VariantGuard guard(&value);
    if (isEmptyOrNull(value)) return E_FAIL;
    const HRESULT changed = changeToFirstOf(&value, {VT_I8, VT_UI8});
    if (FAILED(changed)) return changed;
    *out = integerOf(value);
    return S_OK;
}

HRESULT CWmiWrapper::getStringProperty(IWbemClassObject* object, const String& name, String* out) {
    *out = String();
    VARIANT value;
    const HRESULT got = getProperty(object, name, &value);
    if (FAILED(got)) return got;
    const VariantGuard guard(&value);
    if (isEmptyOrNull(value)) return S_OK;
    const VARTYPE base = value.vt & VT_TYPEMASK;
    if (base != VT_BSTR && base != VT_LPWSTR && base != VT_LPSTR &&
        FAILED(changeToFirstOf(&value, {VT_BSTR, VT_LPSTR})))
        return E_FAIL;
    // The whole type decides, not its base: an array of texts holds no text where a text would be.
    const bool byRef = (value.vt & VT_BYREF) != 0;
    switch (value.vt & ~VT_BYREF) {
        case VT_BSTR: {
            const BSTR text = byRef ? *value.pbstrVal : value.bstrVal;
            *out = stringFromWChar(text ? text : L"", static_cast<int>(SysStringLen(text)));
            break;
        }
        case VT_LPWSTR: {
            // A VARIANT has no member of these two types; the pointer sits where byref does.
            const auto* text =
                static_cast<const wchar_t*>(byRef ? *static_cast<void**>(value.byref) : value.byref);
            *out = stringFromWChar(text ? text : L"", -1);
            break;
        }
        case VT_LPSTR: {
            const auto* text =
                static_cast<const char*>(byRef ? *static_cast<void**>(value.byref) : value.byref);
            *out = stringFromCP(text ? text : "", -1);
            break;
        }
        default:
            break;
    }
    return got;
}

}  // namespace vora::win32
