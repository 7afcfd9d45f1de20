#pragma once

#include <windows.h>

#include <oleauto.h>
#include <wbemcli.h>
#include <wrl/client.h>

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/text/String.h"
#include "vora/win32/machine/CWinString.h"

namespace vora::win32 {

/// A small client of Windows Management Instrumentation: connected to the "ROOT\CIMV2" namespace
/// from construction to destruction or not at all, it runs WQL queries and reads typed properties of
/// the objects they return.
///
/// Nothing here throws but the standard out-of-memory exception: COM and WMI failures are HRESULTs,
/// kept as the last result. Callers go on only while getLastResult is not negative.
///
/// The constructor initialises COM for the calling thread in the multithreaded apartment (a thread
/// already in another apartment keeps it, and the wrapper still connects); the wrapper must be used
/// and destroyed on that thread.
class CWmiWrapper : public CObject {
public:
    /// Connects through the administrative locator or the ordinary one. Never throws for a failure
    /// to connect: getLastResult tells it.
    explicit CWmiWrapper(bool administrativeLocator);
    /// The same through the locator of that class, which must serve IWbemLocator in process.
    explicit CWmiWrapper(const CLSID& locatorClass);
    ~CWmiWrapper() override;
    CWmiWrapper(const CWmiWrapper&) = delete;
    CWmiWrapper& operator=(const CWmiWrapper&) = delete;

    /// Runs a WQL query into out; the result is also the last result. Without a connection the
    /// result is E_HANDLE and out is not touched.
    virtual HRESULT execQuery(const String& query, IEnumWbemClassObject** out, long flags,
                              IWbemContext* context);
    virtual void setLastResult(HRESULT result);
    /// The result of the last step of connecting, of the last query, or what a caller stored.
    virtual HRESULT getLastResult();

    // The property readers. Each sets out to its default before anything else (-1 for numbers,
    // the empty text) and leaves it there on every failure; a failure of the object's Get comes
    // back unchanged.

    /// The property's value as the object holds it, into out, which is initialised first and which
    /// the caller clears.
    static HRESULT getProperty(IWbemClassObject* object, const String& name, VARIANT* out);
    /// The low 32 bits of a value that converts to a 32- or 64-bit integer, signed or not; E_FAIL for
    /// an empty or null value, the conversion's failure for one that converts to none.
    static HRESULT getIntProperty(IWbemClassObject* object, const String& name, std::int32_t* out);
    /// The same for a 64-bit integer, signed or not.
    static HRESULT getInt64Property(IWbemClassObject* object, const String& name, std::int64_t* out);
    /// A text, or the text form of any value that converts to one; empty text and success for an empty
    /// or null value, E_FAIL for one that converts to no text. An array is no text: it gives the
    /// empty text.
    static HRESULT getStringProperty(IWbemClassObject* object, const String& name, String* out);

private:
    bool comInitialised_ = false;
    Microsoft::WRL::ComPtr<IWbemLocator> locator_;
    Microsoft::WRL::ComPtr<IWbemServices> services_;
    HRESULT lastResult_ = S_OK;
    CWinString queryLanguage_;
};

}  // namespace vora::win32
