#pragma once

#include <windows.h>

#include <atomic>
#include <new>
#include <utility>

#include <wrl/client.h>

#include "Failures.h"
#include "LiveObjects.h"

namespace zel2::standin {

using Microsoft::WRL::ComPtr;

/// The IUnknown of every COM class of the stand-in, which derives from it with the interfaces it
/// implements as Bases. The reference count is atomic and starts at 1, the creator's reference (see
/// make); the object counts as live under its name, by convention its first interface's, and
/// QueryInterface fails on request as "<name>::QueryInterface". QueryInterface answers IUnknown and
/// the Bases; a class whose interfaces derive from others widens that by overriding findInterface.
template <class... Bases>
class TComObject : public Bases... {
public:
    TComObject(const TComObject&) = delete;
    TComObject& operator=(const TComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) final {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (HRESULT failure = injectedFailure(live_.name(), "QueryInterface"); FAILED(failure))
            return failure;
        *out = iid == __uuidof(IUnknown) ? identity() : findInterface(iid);
        if (!*out) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() final { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG STDMETHODCALLTYPE Release() final {
        const ULONG left = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete this;
        return left;
    }

protected:
    explicit TComObject(const char* name) noexcept : live_(name) {}
    virtual ~TComObject() = default;

    /// The interface for iid other than IUnknown, or null.
    virtual void* findInterface(REFIID iid) { return answer<Bases...>(iid); }

    /// The first of Interfaces whose IID is iid, as this object's pointer of that type, or null.
    template <class... Interfaces>
    void* answer(REFIID iid) {
        void* found = nullptr;
        ((iid == __uuidof(Interfaces) && (found = static_cast<Interfaces*>(this))) || ...);
        return found;
    }

private:
    template <class First, class...>
    IUnknown* first() {
        return static_cast<First*>(this);
    }
    IUnknown* identity() { return first<Bases...>(); }

    CLiveObject live_;
    std::atomic<ULONG> count_{1};
};

/// A new object of the stand-in, owned by the returned pointer (its count of 1 becomes the pointer's).
template <class T, class... Arguments>
ComPtr<T> make(Arguments&&... arguments) {
    ComPtr<T> object;
    // Not Attach: the compiler's ComPtr::Attach takes a reference of its own.
    *object.GetAddressOf() = new T(std::forward<Arguments>(arguments)...);
    return object;
}

/// Runs the body of a COM method that may throw; no exception may leave a COM method, so a failed
/// allocation becomes E_OUTOFMEMORY and anything else E_UNEXPECTED.
template <class Body>
HRESULT guarded(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

/// The common shape of a getter: out must be given and is cleared first; the call fails when a test
/// asked for it ("owner::method"); otherwise out receives value.
template <class T, class Value>
HRESULT serveValue(const char* owner, const char* method, T* out, const Value& value) {
    if (!out) return E_POINTER;
    *out = T{};
    if (HRESULT failure = injectedFailure(owner, method); FAILED(failure)) return failure;
    *out = value;
    return S_OK;
}

}  // namespace zel2::standin
