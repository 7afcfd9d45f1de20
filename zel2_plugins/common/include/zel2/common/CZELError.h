#pragma once

#include "vora/core/errors.h"

// The framework's two errors. They are siblings, not parent and child: a handler for CZELError lets
// a CZELEOFError pass, and opening a source relies on that.
namespace zel2::common {

/// A failed call of the Windows Media runtime or a misuse of a writer; title "CZELError". Making
/// one from a message writes the message and then a line feed to the debugger output; a copy
/// writes nothing.
class CZELError : public vora::CError {
public:
    explicit CZELError(const vora::String& message);
    CZELError(const CZELError& other) = default;

    vora::P<vora::CException> clone() const override;
};

/// A seek that the reader refused; title "CZELEOFError". Writes nothing to the debugger.
class CZELEOFError : public vora::CError {
public:
    explicit CZELEOFError(const vora::String& message);
    CZELEOFError(const CZELEOFError& other) = default;

    vora::P<vora::CException> clone() const override;
};

}  // namespace zel2::common
