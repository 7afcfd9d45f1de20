/*
 * Checks the reading of WMI properties, the graphics adapter built from them, the BSTR holder and
 * the connection to the management service. FakeRow plays a WMI row whose properties are variants
 * made by the small builder functions; the readers and CGraphicsAdapter are run against it, which
 * needs no service. The later tests connect for real, each on a thread of its own because COM
 * apartments belong to threads. There videoControllers turns the rows of a query into adapters.
 */
#include <windows.h>

#include <oleauto.h>
#include <wbemcli.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/textSupport.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/win32/machine/CGraphicsAdapter.h"
#include "vora/win32/machine/CWinString.h"
#include "vora/win32/machine/CWmiWrapper.h"

namespace vora::win32 {
namespace {

using Microsoft::WRL::ComPtr;
using vora::test::toUtf8;

/// A WMI row laid by hand: its properties are the variants given, Get of any other name fails with
/// WBEM_E_NOT_FOUND. Counts its references, so a test sees that a reader gives back what it took.
class FakeRow final : public IWbemClassObject {
public:
    // The row owns its variants, so texts and arrays are freed here. For a VT_BYREF variant
    // VariantClear leaves the value pointed to alone.
    ~FakeRow() {
        for (auto& [name, value] : properties_) VariantClear(&value);
    }
    /// Takes over the variant.
    void set(const wchar_t* name, VARIANT value) { properties_[name] = value; }
    // One is the balanced state: the count starts there for the test's own hold on the row.
    ULONG references() const { return references_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        // COM asks for a null out pointer when the interface is not supported, and the comma
        // expression sets it before returning.
        if (iid != IID_IUnknown && iid != IID_IWbemClassObject) return *out = nullptr, E_NOINTERFACE;
        *out = static_cast<IWbemClassObject*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }  // lives on the test's stack

    // The caller gets a copy of its own and has to clear it. VariantCopy keeps a VT_BYREF variant
    // as a reference, so the reader under test must follow the pointer itself.
    HRESULT STDMETHODCALLTYPE Get(LPCWSTR name, LONG, VARIANT* value, CIMTYPE*, LONG*) override {
        const auto found = properties_.find(name);
        if (found == properties_.end()) return WBEM_E_NOT_FOUND;
        return VariantCopy(value, &found->second);
    }

    // The methods from here on exist only because the interface declares them. They fail with
    // E_NOTIMPL, so a reader that came to depend on one would see an error rather than a made-up
    // answer.
    HRESULT STDMETHODCALLTYPE GetQualifierSet(IWbemQualifierSet**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Put(LPCWSTR, LONG, VARIANT*, CIMTYPE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Delete(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetNames(LPCWSTR, LONG, VARIANT*, SAFEARRAY**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE BeginEnumeration(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Next(LONG, BSTR*, VARIANT*, CIMTYPE*, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EndEnumeration() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPropertyQualifierSet(LPCWSTR, IWbemQualifierSet**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Clone(IWbemClassObject**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetObjectText(LONG, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SpawnDerivedClass(LONG, IWbemClassObject**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SpawnInstance(LONG, IWbemClassObject**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CompareTo(LONG, IWbemClassObject*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPropertyOrigin(LPCWSTR, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InheritsFrom(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMethod(LPCWSTR, LONG, IWbemClassObject**, IWbemClassObject**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE PutMethod(LPCWSTR, LONG, IWbemClassObject*, IWbemClassObject*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DeleteMethod(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE BeginMethodEnumeration(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE NextMethod(LONG, BSTR*, IWbemClassObject**, IWbemClassObject**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE EndMethodEnumeration() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMethodQualifierSet(LPCWSTR, IWbemQualifierSet**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetMethodOrigin(LPCWSTR, BSTR*) override { return E_NOTIMPL; }

private:
    // Names are matched by exact case here.
    std::map<std::wstring, VARIANT> properties_;
    ULONG references_ = 1;
};

// VariantInit makes the variant VT_EMPTY, from which the other builders start.
VARIANT empty() {
    VARIANT v;
    VariantInit(&v);
    return v;
}
// A property that is there but has no value, in contrast to a missing name, for which Get fails.
VARIANT null() {
    VARIANT v = empty();
    v.vt = VT_NULL;
    return v;
}
// In this and the following builders the type tag and the union member must belong together,
// because a reader chooses the member by the tag.
VARIANT i4(LONG value) {
    VARIANT v = empty();
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}
VARIANT ui4(ULONG value) {
    VARIANT v = empty();
    v.vt = VT_UI4;
    v.ulVal = value;
    return v;
}
VARIANT i8(LONGLONG value) {
    VARIANT v = empty();
    v.vt = VT_I8;
    v.llVal = value;
    return v;
}
VARIANT ui8(ULONGLONG value) {
    VARIANT v = empty();
    v.vt = VT_UI8;
    v.ullVal = value;
    return v;
}
VARIANT i2(SHORT value) {
    VARIANT v = empty();
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}
// VARIANT_TRUE is -1, not 1, which is why the integer test expects -1 for a true value.
VARIANT boolean(bool value) {
    VARIANT v = empty();
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}
VARIANT r8(double value) {
    VARIANT v = empty();
    v.vt = VT_R8;
    v.dblVal = value;
    return v;
}
// The string passes to whoever holds the variant, here the row that clears it. For a null pointer
// SysAllocString returns null, giving a VT_BSTR variant without a string.
VARIANT bstr(const wchar_t* text) {
    VARIANT v = empty();
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text);
    return v;
}
// Two elements, of which the second stays a null string. SafeArrayPutElement stores a copy of the
// text, so the local one is freed here.
VARIANT bstrArray() {
    VARIANT v = empty();
    v.vt = VT_ARRAY | VT_BSTR;
    v.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
    LONG index = 0;
    BSTR text = SysAllocString(L"first");
    SafeArrayPutElement(v.parray, &index, text);
    SysFreeString(text);
    return v;
}
// An object variant with a null pointer: nothing to release, and nothing that could be turned into
// text.
VARIANT unknown() {
    VARIANT v = empty();
    v.vt = VT_UNKNOWN;
    v.punkVal = nullptr;
    return v;
}

TEST(WmiWrapper, ReadsIntegersOfEveryKind) {
    FakeRow row;
    // The 32-bit read keeps the low half: 0x123456789 becomes 0x23456789, and the unsigned
    // 0xFFF00000 becomes -1048576 while the 64-bit read keeps 4293918720. Failures give -1, but so
    // do a true boolean and the largest unsigned 64-bit value, so only the result code tells them
    // apart.
    const struct {
        const wchar_t* name;
        VARIANT value;
        HRESULT result;
        std::int32_t int32;
        std::int64_t int64;
    } cases[] = {
        {L"i4", i4(-5), S_OK, -5, -5},
        {L"ui4", ui4(0xFFF00000u), S_OK, static_cast<std::int32_t>(0xFFF00000u), 0xFFF00000ll},
        {L"i8", i8(0x123456789ll), S_OK, 0x23456789, 0x123456789ll},
        {L"ui8", ui8(0xFFFFFFFFFFFFFFFFull), S_OK, -1, -1},
        {L"i2", i2(-300), S_OK, -300, -300},
        {L"bool", boolean(true), S_OK, -1, -1},
        {L"text", bstr(L"1234"), S_OK, 1234, 1234},
        {L"double", r8(2.0), S_OK, 2, 2},
        {L"word", bstr(L"many"), DISP_E_TYPEMISMATCH, -1, -1},
        {L"empty", empty(), E_FAIL, -1, -1},
        {L"null", null(), E_FAIL, -1, -1},
    };
    // The row takes over the variants while the table keeps plain copies of them; they are cleared
    // once, by the row, and must not be cleared through the table.
    for (const auto& c : cases) row.set(c.name, c.value);
    for (const auto& c : cases) {
        // Neither expected nor a default, so a reader that left the output alone on failure would
        // be caught.
        std::int32_t int32 = 7;
        std::int64_t int64 = 7;
        EXPECT_EQ(CWmiWrapper::getIntProperty(&row, String(c.name), &int32), c.result)
            << toUtf8(String(c.name));
        EXPECT_EQ(int32, c.int32) << toUtf8(String(c.name));
        EXPECT_EQ(CWmiWrapper::getInt64Property(&row, String(c.name), &int64), c.result)
            << toUtf8(String(c.name));
        EXPECT_EQ(int64, c.int64) << toUtf8(String(c.name));
    }
    std::int32_t int32 = 7;
    EXPECT_EQ(CWmiWrapper::getIntProperty(&row, String("missing"), &int32), WBEM_E_NOT_FOUND);
    EXPECT_EQ(int32, -1);
    // After more than twenty reads, failed ones included, no reference to the row may be left
    // over.
    EXPECT_EQ(row.references(), 1u);
}

TEST(WmiWrapper, ReadsTextsAndTheTextFormOfOtherValues) {
    FakeRow row;
    // Empty, null and array values succeed with an empty text, unlike the integer readers, which
    // fail for empty and null. The largest unsigned 64-bit number must keep its full digits and
    // not come out as -1.
    const struct {
        const wchar_t* name;
        VARIANT value;
        HRESULT result;
        const char* text;
    } cases[] = {
        {L"text", bstr(L"Wine Display \u00e9"), S_OK, "Wine Display \xC3\xA9"},
        {L"number", i4(1920), S_OK, "1920"},
        {L"big", ui8(18446744073709551615ull), S_OK, "18446744073709551615"},
        {L"nullText", bstr(nullptr), S_OK, ""},
        {L"empty", empty(), S_OK, ""},
        {L"null", null(), S_OK, ""},
        {L"array", bstrArray(), S_OK, ""},  // an array of texts is no text
        {L"object", unknown(), E_FAIL, ""},
    };
    for (const auto& c : cases) row.set(c.name, c.value);
    for (const auto& c : cases) {
        String text("untouched");
        EXPECT_EQ(CWmiWrapper::getStringProperty(&row, String(c.name), &text), c.result)
            << toUtf8(String(c.name));
        // A String can be null as well as empty; even a failed read must give an empty one here.
        EXPECT_FALSE(text->isNull());
        EXPECT_EQ(toUtf8(text), c.text) << toUtf8(String(c.name));
    }
    String text("untouched");
    EXPECT_EQ(CWmiWrapper::getStringProperty(&row, String("missing"), &text), WBEM_E_NOT_FOUND);
    EXPECT_TRUE(text->isEmpty());
}

TEST(WmiWrapper, ReadsThroughAReference) {
    FakeRow row;
    // The row hands out a reference to a value that outlives the read.
    static LONG width = 1280;
    static BSTR name = SysAllocString(L"by reference");
    // The variant holds the address of the value, not the value. A reader that ignored VT_BYREF
    // would take the address itself for the number or the text.
    VARIANT intRef = empty();
    intRef.vt = VT_BYREF | VT_I4;
    intRef.plVal = &width;
    VARIANT textRef = empty();
    textRef.vt = VT_BYREF | VT_BSTR;
    textRef.pbstrVal = &name;
    row.set(L"width", intRef);
    row.set(L"name", textRef);
    std::int32_t value = 0;
    EXPECT_EQ(CWmiWrapper::getIntProperty(&row, String("width"), &value), S_OK);
    EXPECT_EQ(value, 1280);
    String text;
    EXPECT_EQ(CWmiWrapper::getStringProperty(&row, String("name"), &text), S_OK);
    EXPECT_EQ(toUtf8(text), "by reference");
}

TEST(GraphicsAdapter, ReadsARowAndTheDefaultsOfWhatItLacks) {
    FakeRow row;
    row.set(L"DeviceID", bstr(L"VideoController1"));
    row.set(L"Name", bstr(L"Wine Adapter"));
    row.set(L"InstalledDisplayDrivers", null());
    row.set(L"DriverVersion", bstr(L"31.0.15.3623"));
    // 4 GiB less 1 MiB, as the unsigned 32-bit size arrives: a negative signed number.
    row.set(L"AdapterRAM", i4(static_cast<LONG>(0xFFF00000u)));
    row.set(L"CurrentHorizontalResolution", ui4(2560));
    // Signed and unsigned sizes are mixed on purpose in the two resolution properties; both must
    // be accepted.
    row.set(L"CurrentVerticalResolution", i4(1440));
    row.set(L"CurrentBitsPerPixel", bstr(L"many"));  // converts to no number
    row.set(L"CurrentRefreshRate", null());
    const P<CGraphicsAdapter> adapter = newObject<CGraphicsAdapter>(&row);
    // The constructor has given back any reference it took, so the getters below work from values
    // read earlier.
    EXPECT_EQ(row.references(), 1u);

    EXPECT_EQ(toUtf8(adapter->getDeviceId()), "VideoController1");
    EXPECT_EQ(toUtf8(adapter->getName()), "Wine Adapter");
    EXPECT_TRUE(adapter->getInstalledDisplayDrivers()->isEmpty());
    EXPECT_EQ(toUtf8(adapter->getDriverVersion()), "31.0.15.3623");
    // 4294967296 - 1048576 = 4293918720, the number that the signed property above stands for.
    EXPECT_EQ(adapter->getAdapterRam(), (std::int64_t{4} << 30) - (std::int64_t{1} << 20));
    // The default depends on the property: a missing error code is -1, while an unusable bit depth
    // or refresh rate is 0.
    EXPECT_EQ(adapter->getConfigManagerErrorCode(), -1);  // missing
    EXPECT_EQ(adapter->getResolution(), (GraphicsResolution{2560, 1440}));
    EXPECT_EQ(adapter->getBitsPerPixel(), 0);
    EXPECT_EQ(adapter->getRefreshRate(), 0);
}

TEST(GraphicsAdapter, TakesAnyNegativeMemorySizeAsUnsigned) {
    // A negative size is brought into range by multiples of 2^32, which leaves its low 32 bits: -1
    // becomes 4294967295, -2^40 becomes 0, and -2^63 + 5 becomes 5. Sizes that are not negative
    // stay as they are, even above 4 GiB. The -1 for a null value means unreadable and must not be
    // converted.
    const struct {
        VARIANT value;
        std::int64_t ram;
    } cases[] = {
        {i4(-1), 0xFFFFFFFFll},  // read, not the unreadable -1
        {i4(0x40000000), 0x40000000ll},
        {i8(-(std::int64_t{1} << 40)), 0},
        {i8(INT64_MIN + 5), 5},  // at once, not 2^31 steps of 2^32
        {ui8(std::uint64_t{8} << 30), std::int64_t{8} << 30},
        {null(), -1},
    };
    for (const auto& [value, ram] : cases) {
        FakeRow row;
        row.set(L"AdapterRAM", value);
        EXPECT_EQ(newObject<CGraphicsAdapter>(&row)->getAdapterRam(), ram);
    }
    // A null row is allowed and gives the same defaults as a row without properties.
    const P<CGraphicsAdapter> none = newObject<CGraphicsAdapter>(nullptr);
    EXPECT_EQ(none->getAdapterRam(), -1);
    EXPECT_EQ(none->getConfigManagerErrorCode(), -1);
    EXPECT_TRUE(none->getName()->isEmpty());
}

TEST(WinString, CopiesTheWholeText) {
    // The zero in the middle catches a copy that stops at the first zero: the BSTR must be three
    // characters long, as its stored length says.
    const wchar_t withZero[] = {L'a', 0, L'b'};
    const CWinString text(stringFromWChar(withZero, 3));
    ASSERT_TRUE(text.get());
    EXPECT_EQ(SysStringLen(text.get()), 3u);
    EXPECT_EQ(std::wstring(text.get(), 3), std::wstring(withZero, 3));
    EXPECT_STREQ(CWinString(String("WQL")).get(), L"WQL");
    // A null String gives a null BSTR, whereas the empty String below gives a real BSTR of length
    // 0; the two must stay distinct.
    EXPECT_FALSE(CWinString(String(nullStringTag)).get());
    const CWinString emptyText{String()};
    ASSERT_TRUE(emptyText.get());
    EXPECT_EQ(SysStringLen(emptyText.get()), 0u);
}

/// The rows of Win32_VideoController as adapters, through a wrapper made on this thread.
std::vector<P<CGraphicsAdapter>> videoControllers(CWmiWrapper& wmi) {
    std::vector<P<CGraphicsAdapter>> adapters;
    ComPtr<IEnumWbemClassObject> rows;
    // A failed query gives an empty list; the reason can be read from the wrapper's last result.
    if (FAILED(wmi.execQuery(String(CGraphicsAdapter::wmiQuery), rows.GetAddressOf(),
                             WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr)))
        return adapters;
    for (;;) {
        // Declared inside the loop so that each row is released before the next is fetched;
        // GetAddressOf does not release what a ComPtr already holds.
        ComPtr<IWbemClassObject> row;
        ULONG count = 0;
        // Since the query returns immediately, this call is where the wait for a row happens,
        // without a time limit.
        const HRESULT result = rows->Next(WBEM_INFINITE, 1, row.GetAddressOf(), &count);
        // The end of the rows is a success code with a count of 0, so testing for failure alone
        // would not end the loop.
        if (FAILED(result) || count == 0) break;
        adapters.push_back(newObject<CGraphicsAdapter>(row.Get()));
        // A row delivered with any other success code has been kept, but no further one is asked
        // for.
        if (result != WBEM_S_NO_ERROR) break;
    }
    return adapters;
}

TEST(WmiWrapper, QueriesTheVideoControllersOfThisMachine) {
    // On a thread of its own, so that the apartment the wrapper joins is the test's.
    std::thread([] {
        const P<CWmiWrapper> wmi = newObject<CWmiWrapper>(false);
        ASSERT_GE(wmi->getLastResult(), 0) << std::hex << wmi->getLastResult();
        const std::vector<P<CGraphicsAdapter>> adapters = videoControllers(*wmi);
        EXPECT_GE(wmi->getLastResult(), 0);
        // Must stop here when the list is empty, because front() below needs an element. In a
        // lambda, ASSERT returns from the thread's function only, and the join still follows.
        ASSERT_FALSE(adapters.empty());
        // The current mode that the management service reports is the screen's.
        const P<CGraphicsAdapter>& first = adapters.front();
        EXPECT_EQ(first->getResolution(),
                  (GraphicsResolution{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}));
        const HDC screen = GetDC(nullptr);
        EXPECT_EQ(first->getBitsPerPixel(), GetDeviceCaps(screen, BITSPIXEL));
        ReleaseDC(nullptr, screen);
        EXPECT_FALSE(first->getName()->isEmpty());
        EXPECT_FALSE(first->getDeviceId()->isEmpty());
    }).join();
}

TEST(WmiWrapper, ConnectsFromASingleThreadedApartment) {
    std::thread([] {
        // S_OK, rather than S_FALSE, confirms that this thread had no apartment yet and that the
        // test now owns the one initialisation.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        {
            // The inner block releases the wrapper and the adapters before the apartment is
            // examined and closed.
            const P<CWmiWrapper> wmi = newObject<CWmiWrapper>(false);
            EXPECT_GE(wmi->getLastResult(), 0) << std::hex << wmi->getLastResult();
            EXPECT_FALSE(videoControllers(*wmi).empty());
        }
        // The wrapper did not balance an initialisation it did not make: the apartment is still
        // the thread's own, a single-threaded one.
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
        // The refused call above added no initialisation, so this one call balances the one at the
        // start.
        CoUninitialize();
    }).join();
}

TEST(WmiWrapper, WithoutAConnectionAQueryFails) {
    std::thread([] {
        // A class that no server serves: nothing to connect through.
        const CLSID nobody = {0x5e0a7d41, 0x92c3, 0x4a7e, {0x8d, 0x10, 0x6f, 0x3b, 0x21, 0x09, 0xc4, 0x77}};
        const P<CWmiWrapper> wmi = newObject<CWmiWrapper>(nobody);
        EXPECT_LT(wmi->getLastResult(), 0);
        // A marker that is not null and must not be dereferenced. It shows that a failed query
        // leaves the output as it was, so a caller has to look at the result and not at the
        // pointer.
        IEnumWbemClassObject* const untouched = reinterpret_cast<IEnumWbemClassObject*>(0x1234);
        IEnumWbemClassObject* rows = untouched;
        const HRESULT result = wmi->execQuery(String(CGraphicsAdapter::wmiQuery), &rows, 0, nullptr);
        EXPECT_EQ(result, E_HANDLE);
        EXPECT_LT(result, 0);
        // The error is returned and also remembered, replacing the one from the failed connection.
        EXPECT_EQ(wmi->getLastResult(), E_HANDLE);
        EXPECT_EQ(rows, untouched);
        // S_FALSE is a success code other than S_OK, so reading it back shows that the exact value
        // is stored and not just success or failure.
        wmi->setLastResult(S_FALSE);
        EXPECT_EQ(wmi->getLastResult(), S_FALSE);
    }).join();
}

}  // namespace
}  // namespace vora::win32
