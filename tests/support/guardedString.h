#pragma once

#include <vector>

#include "vora/text/String.h"

namespace vora::test {

/// A string whose bytes lie right against memory that cannot be read, so that reading one byte
/// outside the text faults at once instead of passing unnoticed. The copy is unterminated and
/// borrowed by the string, which the object owns; the object must outlive every use of it.
class GuardedString {
public:
    enum Guard { guardAfter, guardBefore };

    /// The text of source, in its encoding, placed against the guard.
    explicit GuardedString(const String& source, Guard guard = guardAfter);
    ~GuardedString();
    GuardedString(const GuardedString&) = delete;
    GuardedString& operator=(const GuardedString&) = delete;

    const IString* operator->() const { return string_.get(); }
    const String& get() const { return string_; }

private:
    void* region_ = nullptr;
    String string_;
};

/// Positions that do not belong to a three-character receiver "x\u00E9y" of byteLength bytes in any
/// encoding: fields out of range, and fields each in range that disagree or fall inside the é.
/// Every one stands for the receiver's end.
std::vector<StringPosition> wrongPositionsOfThree(int byteLength);

}  // namespace vora::test
