#pragma once

// What the editing families share: how inserted text is measured and written in a receiver's
// encoding, and the match finders with which tokens, counts and replacements walk a receiver.

#include "stringAlgorithms.h"
#include "vora/text/CharEncodings.h"

namespace vora {

// The caseSensitive flag of the routines, named at the call.
inline constexpr bool exactCase = true;
inline constexpr bool anyCase = false;

/// A cursor over one code point, which must outlive it: a replacement given as a code point.
inline CCharCursor codePointCursor(const CodePoint& codePoint) {
    return CCharCursor(&codePoint, 4, CUTF32CharEncoding::get().get(), nullptr, 1, true);
}

/// The room that inserted text takes in one encoding.
struct EncodedExtent {
    int bytes = 0;
    int chars = 0;
    /// The encoding cannot hold a code point that UTF-8 can: the edit is to be redone on a UTF-8
    /// copy of the receiver. bytes and chars are then incomplete.
    bool needsUTF8 = false;
};

/// Measures the text the cursor yields from its start. A code point that even UTF-8 cannot hold
/// (above U+10FFFF, in any encoding but UTF-32) is dropped: neither counted nor, by writeText,
/// written. So a retry on UTF-8 never asks for another one.
EncodedExtent measureText(const ICharEncoding& encoding, CCharCursor& text);
/// Writes the text from its start at offset, within limit bytes; returns the offset after it.
int writeText(const ICharEncoding& encoding, CCharCursor& text, unsigned char* buffer, int limit, int offset);

/// One occurrence in a receiver: [start, end), and which list item or set member it is.
struct Match {
    StringPosition start;
    StringPosition end;
    int index = -1;
};

// The match finders. find gives the first occurrence at or after from, a position of the
// receiver. Occurrences are never empty, so a walk that goes on from a match's end always
// advances: an empty text matches nothing.

/// A text, as a cursor from its start.
class TextMatcher {
public:
    TextMatcher(CCharCursor& text, bool caseSensitive)
        : text_(text), length_(text.getCount()), caseSensitive_(caseSensitive) {}

    bool find(const CString& receiver, StringPosition from, Match& match) {
        if (length_ <= 0) return false;
        text_.rewind();
        const StringPosition start = findSubstring(receiver, text_, from, caseSensitive_);
        if (start.charIndex < 0) return false;
        match = {start, receiver.getPosition(start, length_), 0};
        return true;
    }

private:
    CCharCursor& text_;
    int length_;
    bool caseSensitive_;
};

/// One code point.
class CodePointMatcher {
public:
    CodePointMatcher(CodePoint codePoint, bool caseSensitive)
        : codePoint_(codePoint), caseSensitive_(caseSensitive) {}

    bool find(const CString& receiver, StringPosition from, Match& match) {
        match.index = 0;
        return findCodePointRange(receiver, codePoint_, &from, caseSensitive_, match.start, match.end);
    }

private:
    CodePoint codePoint_;
    bool caseSensitive_;
};

/// Any member of a set; the index is the member's.
class CharSetMatcher {
public:
    CharSetMatcher(CCharCursor& set, bool caseSensitive) : set_(set), caseSensitive_(caseSensitive) {}

    bool find(const CString& receiver, StringPosition from, Match& match) {
        set_.rewind();
        match.start = findCharInSet(receiver, set_, from, &match.index, caseSensitive_);
        if (match.start.charIndex < 0) return false;
        match.end = receiver.getPosition(match.start, 1);
        return true;
    }

private:
    CCharCursor& set_;
    bool caseSensitive_;
};

/// Any text of a list: the occurrence that starts first, and of those the earliest in the list.
/// Empty items, null ones included, are passed over. A count of -1 is counted and written back.
template <class Item>
class ListMatcher {
public:
    ListMatcher(StringListArg<Item>& list, bool caseSensitive) : list_(list), caseSensitive_(caseSensitive) {
        if (list_.count < 0) {
            list_.count = 0;
            while (list_.items && list_.items[list_.count]) ++list_.count;
        }
    }

    bool find(const CString& receiver, StringPosition from, Match& match) {
        bool found = false;
        for (int i = 0; i < list_.count; ++i) {
            if (!list_.items[i]) continue;
            CCharCursor item = textCursor(list_.items[i]);
            const int length = item.getCount();
            if (length <= 0) continue;
            const StringPosition start = findSubstring(receiver, item, from, caseSensitive_);
            if (start.charIndex < 0 || (found && start.charIndex >= match.start.charIndex)) continue;
            match = {start, receiver.getPosition(start, length), i};
            found = true;
        }
        return found;
    }

private:
    StringListArg<Item>& list_;
    bool caseSensitive_;
};

}  // namespace vora
