#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

#include "vora/text/IString.h"
#include "vora/text/String.h"
#include "vora/text/stringConv.h"
#include "vora/win32/base/win32Error.h"

// The small pieces that every file of the Windows layer uses: a string handed to a Windows call, an
// owner for each kind of handle, a function looked up at run time, and the one-line check of a
// call's result. Nothing here holds state beyond its own object; any thread may use them.
namespace vora::win32 {

/// A string as a Windows call takes it: terminated UTF-16, sized in UTF-16 units, so that a
/// character beyond U+FFFF (two units) keeps the whole text. The view lives as long as the object;
/// a temporary serves one call: CreateFileW(WideText(path), ...). The null string reads as "".
class WideText {
public:
    explicit WideText(const String& text) : units_(toWCharString(text)) {}

    const wchar_t* get() const noexcept {
        const auto* data = static_cast<const wchar_t*>(units_->getData());
        return data ? data : L"";
    }
    operator const wchar_t*() const noexcept { return get(); }
    /// The text's length in UTF-16 units, without the terminator.
    std::size_t size() const noexcept {
        return static_cast<std::size_t>(units_->getByteLength()) / sizeof(wchar_t);
    }
    std::wstring str() const { return {get(), size()}; }

private:
    String units_;
};

namespace detail {

template <typename Handle>
inline bool isNoHandle(Handle handle) noexcept {
    if constexpr (std::is_pointer_v<Handle>)
        return handle == nullptr || reinterpret_cast<void*>(handle) == INVALID_HANDLE_VALUE;
    else
        return handle == Handle{};
}

}  // namespace detail

/// The owner of one handle, given to close when the owner goes or is reset. For a pointer-like
/// handle both null and INVALID_HANDLE_VALUE mean no handle; for any other, the zero value does.
/// The result of close is ignored: a destructor has nobody to tell.
template <typename Handle, auto close>
class UniqueResource {
public:
    UniqueResource() noexcept = default;
    explicit UniqueResource(Handle handle) noexcept : handle_(handle) {}
    UniqueResource(UniqueResource&& other) noexcept : handle_(other.release()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept {
        reset(other.release());
        return *this;
    }
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    ~UniqueResource() { reset(); }

    Handle get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return !detail::isNoHandle(handle_); }
    [[nodiscard]] Handle release() noexcept { return std::exchange(handle_, Handle{}); }
    void reset(Handle handle = Handle{}) noexcept {
        if (*this) static_cast<void>(close(handle_));
        handle_ = handle;
    }
    /// The address of the held handle, for calls that hand one back through an out parameter;
    /// whatever was held is closed first.
    Handle* put() noexcept {
        reset();
        return &handle_;
    }

private:
    Handle handle_{};
};

using UniqueHandle = UniqueResource<HANDLE, CloseHandle>;
using UniqueModule = UniqueResource<HMODULE, FreeLibrary>;
using UniqueKey = UniqueResource<HKEY, RegCloseKey>;
/// A search of FindFirstFileW, which FindClose ends.
using UniqueFindHandle = UniqueResource<HANDLE, FindClose>;
/// Memory that a call hands back to be freed with CoTaskMemFree (a text, an item list).
template <typename T>
using UniqueCoTaskMem = UniqueResource<T*, CoTaskMemFree>;

/// The function of that name in module, as type F; null when the module or the name is missing.
template <typename F>
requires std::is_pointer_v<F> && std::is_function_v<std::remove_pointer_t<F>> F procAddress(HMODULE module,
                                                                                            const char* name)
noexcept {
    if (!module) return nullptr;
    // Through a generic function type, which every function pointer converts from and back to.
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

/// The one-line check of a call that reports an HRESULT: returns it when it succeeded (S_FALSE
/// too), else throws the library's error for it, with context as for throwWin32Error. Without a
/// context the message is the system's text for the code.
inline HRESULT checkHResult(HRESULT result, const String& context = String(nullStringTag),
                            const IBase* object = nullptr) {
    if (FAILED(result)) throwWin32Error(static_cast<std::uint32_t>(result), context, object);
    return result;
}

/// The one-line check of a call that reports success as a BOOL and its cause through
/// GetLastError: throws the library's error for that cause when it failed.
inline void checkWin32(BOOL succeeded, const String& context = String(nullStringTag),
                       const IBase* object = nullptr) {
    if (!succeeded) throwWin32Error(GetLastError(), context, object);
}

/// The same for a call that returns its Windows error code (ERROR_SUCCESS when it succeeded).
inline void checkWin32Code(LONG code, const String& context = String(nullStringTag),
                           const IBase* object = nullptr) {
    if (code != ERROR_SUCCESS) throwWin32Error(static_cast<std::uint32_t>(code), context, object);
}

}  // namespace vora::win32
