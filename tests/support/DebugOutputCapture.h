#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace vora::test {

/// Collects what the test's thread writes to the debugger output while it lives, one entry a
/// write. The text arrives as a first-chance exception, wide or, where the system converts it
/// first, narrow; taking the wide one here keeps the narrow retry from being raised. One capture
/// at a time.
class DebugOutputCapture {
public:
    DebugOutputCapture() {
        writes_ = &writes;
        handler_ = AddVectoredExceptionHandler(1, &DebugOutputCapture::handle);
    }
    ~DebugOutputCapture() {
        RemoveVectoredExceptionHandler(handler_);
        writes_ = nullptr;
    }
    DebugOutputCapture(const DebugOutputCapture&) = delete;
    DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

    std::vector<std::wstring> writes;

private:
    static constexpr DWORD narrowDebugText = 0x40010006;
    static constexpr DWORD wideDebugText = 0x4001000A;

    static LONG CALLBACK handle(EXCEPTION_POINTERS* pointers) {
        const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
        const DWORD code = record->ExceptionCode;
        if ((code != wideDebugText && code != narrowDebugText) || !writes_) return EXCEPTION_CONTINUE_SEARCH;
        // The length counts the terminator.
        const auto length = static_cast<std::size_t>(record->ExceptionInformation[0]);
        const std::size_t count = length > 0 ? length - 1 : 0;
        if (code == wideDebugText) {
            writes_->emplace_back(reinterpret_cast<const wchar_t*>(record->ExceptionInformation[1]), count);
        } else {
            const auto* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
            writes_->emplace_back(text, text + count);  // the texts of the tests are ASCII
        }
        return EXCEPTION_CONTINUE_EXECUTION;
    }

    static inline std::vector<std::wstring>* writes_ = nullptr;
    void* handler_;
};

}  // namespace vora::test
