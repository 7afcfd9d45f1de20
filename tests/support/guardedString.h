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

/// A start that does not belong to a three-character receiver, with the index it stands for: its
/// own when only the byte offset is wrong, 3 (the end) otherwise.
struct WrongStart {
    StringPosition start;
    int index;
};

/// The wrong starts tried on a three-character receiver of byteLength bytes.
std::vector<WrongStart> wrongStartsOfThree(int byteLength);

}  // namespace vora::test
