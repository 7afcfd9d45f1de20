#pragma once

#include <cstdint>
#include <span>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/streams/IInStream.h"
#include "vora/streams/ITextFileReader.h"
#include "vora/text/String.h"
#include "vora/uri/IURI.h"
#include "vora/values/CStringLineTokenizerEnum.h"

namespace vora {

/// Reads a whole text from a URI or a stream when it is made, recognises its byte-order mark and
/// decodes it into one string. A text in UTF-8, UTF-16 or UTF-32 with a mark is decoded in that
/// encoding; the other marks are recognised and skipped, and the rest is decoded as UTF-8. A text
/// without a mark is decoded in the encoding the caller names. The text ends at its first U+0000.
///
/// The input stays open until the reader goes, and a file with it. No lock: one thread at a time.
class CTextFileReader final : public CObject, public virtual ITextFileReader {
public:
    // The encodings of a text without a byte-order mark; any other value is taken as the first.
    static constexpr int encodingCodePage = 0;
    static constexpr int encodingLatin1 = 1;
    static constexpr int encodingUTF8 = 2;
    static constexpr int encodingUTF16LittleEndian = 3;
    static constexpr int encodingUTF32LittleEndian = 4;

    /// The kinds of byte-order mark, with their fixed numbers.
    enum class MarkKind : int {
        none = 0,
        utf8 = 1,
        utf16BigEndian = 2,
        utf16LittleEndian = 3,
        utf32BigEndian = 4,
        utf32LittleEndian = 5,
        utf7 = 6,
        utf1 = 7,
        utfEbcdic = 8,
        scsu = 9,
        bocu1 = 10,
        gb18030 = 11,
    };
    struct ByteOrderMark {
        MarkKind kind;
        /// The bytes of the mark, skipped before decoding.
        int length;
    };
    /// How many leading bytes detection looks at.
    static constexpr int longestMark = 4;

    /// The mark that the first bytes of a text begin with; bytes past the fourth are not looked at.
    /// FF FE is UTF-32 only when two zero bytes follow; UTF-7 counts only with its whole mark,
    /// 2B 2F 76 and then 38, 39, 2B or 2F.
    static ByteOrderMark detectByteOrderMark(std::span<const unsigned char> leading);

    /// Opens the URI through the process-wide stream manager, letting others read and write the
    /// file meanwhile. Its errors, file not found among them, pass to the caller.
    CTextFileReader(const P<IURI>& uri, int encodingWithoutMark);
    CTextFileReader(P<IInStream> input, int encodingWithoutMark);

    bool hasMoreLines() override;
    void rewind() override;
    String readLine() override;
    String readToEnd() override;
    int getLineCount() override;
    /// The null code-page string for an empty text read by code page.
    String getText() override { return text_; }

private:
    void load(int encodingWithoutMark);

    String text_;
    P<IInStream> input_;
    P<CStringLineTokenizerEnum> lines_;
};

}  // namespace vora
