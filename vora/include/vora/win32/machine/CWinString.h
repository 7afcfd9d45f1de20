#pragma once

#include <windows.h>

#include <oleauto.h>

#include "vora/core/CObject.h"
#include "vora/text/String.h"

namespace vora::win32 {

/// The owner of one BSTR, the text form that COM calls take; freed with the object. Used on one
/// thread at a time.
class CWinString final : public CObject {
public:
    /// A copy of the text; the null string gives a null BSTR. Throws std::bad_alloc when the system
    /// cannot allocate the copy.
    explicit CWinString(const String& text);
    ~CWinString() override;
    CWinString(const CWinString&) = delete;
    CWinString& operator=(const CWinString&) = delete;

    /// Borrowed: valid while the object lives.
    BSTR get() const { return text_; }

private:
    BSTR text_ = nullptr;
};

}  // namespace vora::win32
