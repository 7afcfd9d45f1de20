#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/textSupport.h"
#include "vora/core/CException.h"
#include "vora/core/errors.h"
#include "vora/streams/CMemoryBlock.h"
#include "vora/streams/CMemoryIOStream.h"
#include "vora/streams/CTextFileReader.h"
#include "vora/streams/IStreamManager.h"
#include "vora/uri/CURI.h"

namespace vora {
namespace {

using Bytes = std::vector<unsigned char>;
using Kind = CTextFileReader::MarkKind;
using Lines = std::vector<std::string>;

P<CTextFileReader> readerOf(const Bytes& bytes, int encoding = CTextFileReader::encodingCodePage) {
    const P<CMemoryBlock> block = newObject<CMemoryBlock>(static_cast<int>(bytes.size()), bytes.data());
    return newObject<CTextFileReader>(newObject<CMemoryIOStream>(block.get(), nullptr), encoding);
}

P<CTextFileReader> readerOf(const std::string& text) {
    return readerOf(Bytes(text.begin(), text.end()));
}

Lines linesOf(ITextFileReader& reader) {
    Lines lines;
    while (reader.hasMoreLines()) lines.push_back(test::toUtf8(reader.readLine()));
    return lines;
}

/// Serves one URI, as input only, with a stream over a text, and keeps the share mode it was asked for.
class CTextFactory : public CObject, public virtual IStreamFactory {
public:
    CTextFactory(const char* uri, const char* text) : uri_(newObject<CURI>(uri)), text_(text) {}

    P<IInStream> tryOpenInStream(IURI* uri, int shareMode) override {
        if (!uri->equals(uri_.get())) return nullptr;
        this->shareMode = shareMode;
        const P<CMemoryIOStream> stream = newObject<CMemoryIOStream>();
        stream->write(text_, static_cast<int>(std::strlen(text_)));
        stream->seek(0);
        return stream;
    }
    P<IResetableInStream> tryOpenResetableInStream(IURI*, int) override { return nullptr; }
    P<ISeekableInStream> tryOpenSeekableInStream(IURI*, int) override { return nullptr; }
    P<IOutStream> tryOpenOutStream(IURI*, int, int, bool) override { return nullptr; }
    P<IResetableOutStream> tryOpenResetableOutStream(IURI*, int, int, bool) override { return nullptr; }
    P<ISeekableOutStream> tryOpenSeekableOutStream(IURI*, int, int, bool) override { return nullptr; }
    P<IIOStream> tryOpenIOStream(IURI*, int, int, bool) override { return nullptr; }
    P<IResetableIOStream> tryOpenResetableIOStream(IURI*, int, int, bool) override { return nullptr; }
    P<ISeekableIOStream> tryOpenSeekableIOStream(IURI*, int, int, bool) override { return nullptr; }

    int shareMode = -1;

private:
    P<CURI> uri_;
    const char* text_;
};

TEST(TextFileReader, DetectsByteOrderMarksFromTheFirstFourBytes) {
    const struct {
        Bytes leading;
        Kind kind;
        int length;
    } cases[] = {
        {{0xEF, 0xBB, 0xBF, 0x61}, Kind::utf8, 3},
        {{0xFE, 0xFF, 0x00, 0x61}, Kind::utf16BigEndian, 2},
        {{0xFF, 0xFE, 0x61, 0x00}, Kind::utf16LittleEndian, 2},
        {{0xFF, 0xFE, 0x00}, Kind::utf16LittleEndian, 2},  // UTF-32 needs four bytes
        {{0xFF, 0xFE, 0x00, 0x41}, Kind::utf16LittleEndian, 2},
        {{0xFF, 0xFE, 0x00, 0x00}, Kind::utf32LittleEndian, 4},
        {{0x00, 0x00, 0xFE, 0xFF}, Kind::utf32BigEndian, 4},
        {{0x00, 0x00, 0xFE}, Kind::none, 0},
        {{0x2B, 0x2F, 0x76, 0x38}, Kind::utf7, 4},
        {{0x2B, 0x2F, 0x76, 0x39}, Kind::utf7, 4},
        {{0x2B, 0x2F, 0x76, 0x2B}, Kind::utf7, 4},
        {{0x2B, 0x2F, 0x76, 0x2F}, Kind::utf7, 4},
        {{0x2B, 0x2F, 0x76, 0x41}, Kind::none, 0},  // text that begins with "+/"
        {{0x2B, 0x2F}, Kind::none, 0},
        {{0xF7, 0x64, 0x4C}, Kind::utf1, 3},
        {{0xDD, 0x73, 0x66, 0x73}, Kind::utfEbcdic, 4},
        {{0xDD, 0x73, 0x66}, Kind::none, 0},
        {{0x0E, 0xFE, 0xFF, 0x00}, Kind::scsu, 3},
        {{0xFB, 0xEE}, Kind::bocu1, 2},
        {{0x84, 0x31, 0x95, 0x33}, Kind::gb18030, 4},
        {{0xEF, 0xBB}, Kind::none, 0},
        {{0xEF}, Kind::none, 0},
        {{}, Kind::none, 0},
    };
    for (const auto& [leading, kind, length] : cases) {
        const CTextFileReader::ByteOrderMark mark = CTextFileReader::detectByteOrderMark(leading);
        EXPECT_EQ(mark.kind, kind) << testing::PrintToString(leading);
        EXPECT_EQ(mark.length, length) << testing::PrintToString(leading);
    }
}

TEST(TextFileReader, DecodesByTheMarkOrElseByTheGivenEncoding) {
    const struct {
        Bytes bytes;
        int encoding;
        std::string text;  // as UTF-8
    } cases[] = {
        {{0xEF, 0xBB, 0xBF, 0x61, 0x0D, 0x0A, 0x62}, 0, "a\r\nb"},
        {{0xFF, 0xFE, 0x61, 0x00, 0x0A, 0x00, 0x62, 0x00}, 0, "a\nb"},
        {{0xFE, 0xFF, 0x00, 0x61, 0x00, 0x0A, 0x00, 0x62}, 0, "a\nb"},
        {{0xFF, 0xFE, 0x00, 0x00, 0x61, 0, 0, 0, 0x00, 0xF6, 0x01, 0x00}, 0, "a\U0001F600"},
        {{0x00, 0x00, 0xFE, 0xFF, 0, 0, 0, 0x61, 0x00, 0x01, 0xF6, 0x00}, 0, "a\U0001F600"},
        {{0x2B, 0x2F, 0x61}, 0, "+/a"},
        {{0x2B, 0x2F, 0x76, 0x38, 0x61}, 0, "a"},
        {{0xFB, 0xEE, 0xC3, 0xA9}, 0, "\u00E9"},  // the rest of a recognised mark is UTF-8
        {{0x61, 0xE9}, CTextFileReader::encodingCodePage, "a\u00E9"},
        {{0x61, 0xE9}, 9, "a\u00E9"},  // an unknown encoding is the code page
        {{0x61, 0xE9}, CTextFileReader::encodingLatin1, "a\u00E9"},
        {{0x61, 0xC3, 0xA9}, CTextFileReader::encodingUTF8, "a\u00E9"},
        {{0x61, 0x00, 0xE9, 0x00}, CTextFileReader::encodingUTF16LittleEndian, "a\u00E9"},
        {{0x61, 0, 0, 0, 0xE9, 0, 0, 0, 0x62}, CTextFileReader::encodingUTF32LittleEndian, "a\u00E9"},
    };
    for (const auto& [bytes, encoding, text] : cases) {
        EXPECT_EQ(test::toUtf8(readerOf(bytes, encoding)->getText()), text) << testing::PrintToString(bytes);
    }
}

TEST(TextFileReader, ServesLinesWithoutCarriageReturns) {
    const P<CTextFileReader> reader = readerOf(Bytes{0xEF, 0xBB, 0xBF, 0x61, 0x0D, 0x0A, 0x62});
    EXPECT_EQ(reader->getLineCount(), 2);
    EXPECT_EQ(linesOf(*reader), (Lines{"a", "b"}));
    EXPECT_EQ(reader->getLineCount(), 2);  // however many were read
    reader->rewind();
    EXPECT_EQ(test::toUtf8(reader->readLine()), "a");
    EXPECT_EQ(test::toUtf8(reader->readToEnd()), "b");
    EXPECT_FALSE(reader->hasMoreLines());
}

TEST(TextFileReader, ReadToEndDropsLeadingEmptyLines) {
    const struct {
        std::string text;
        std::string rest;
    } cases[] = {
        {"\n\nx", "x"},
        {"x\n\ny", "x\n\ny"},
        {"x\r\ny\r\n", "x\ny"},
    };
    for (const auto& [text, rest] : cases) EXPECT_EQ(test::toUtf8(readerOf(text)->readToEnd()), rest) << text;
}

TEST(TextFileReader, AnEmptyTextHasNoLines) {
    const P<CTextFileReader> reader = readerOf(Bytes{});
    EXPECT_TRUE(reader->getText()->isNull());
    EXPECT_FALSE(reader->hasMoreLines());
    EXPECT_EQ(reader->getLineCount(), 0);
    EXPECT_TRUE(reader->readToEnd()->isEmpty());
    try {
        reader->readLine();
        ADD_FAILURE() << "readLine past the end returned";
    } catch (const CException& error) {
        EXPECT_EQ(test::toUtf8(error.getDescription()), "Error readline. No more lines to read");
        EXPECT_TRUE(error.getTitle()->isNull());
    }
}

TEST(TextFileReader, OpensItsURIThroughTheProcessWideStreamManager) {
    const P<CTextFactory> factory = newObject<CTextFactory>("textreadertest:/a.txt", "one\r\ntwo");
    const P<IStreamManager>& manager = IStreamManager::get();
    manager->addFactory(factory.get());
    const P<IURI> served = newObject<CURI>("textreadertest:/a.txt");
    const P<IURI> unserved = newObject<CURI>("textreadertest:/b.txt");
    const P<CTextFileReader> reader = newObject<CTextFileReader>(served, CTextFileReader::encodingCodePage);
    EXPECT_THROW(newObject<CTextFileReader>(unserved, CTextFileReader::encodingCodePage), CFileError);
    manager->removeFactory(factory.get());

    EXPECT_EQ(linesOf(*reader), (Lines{"one", "two"}));
    EXPECT_EQ(factory->shareMode, IStreamFactory::shareReadWrite)
        << "others may read and write the file meanwhile";
}

}  // namespace
}  // namespace vora
