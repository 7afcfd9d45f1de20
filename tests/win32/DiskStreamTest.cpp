#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "scratchFiles.h"
#include "support/tempFolder.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/streams/CMemoryIOStream.h"
#include "vora/streams/IStreamFactory.h"
#include "vora/system/IPathes.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/win32/base/win32Support.h"
#include "vora/win32/files/CDiskIOStream.h"
#include "vora/win32/files/CDiskInStream.h"
#include "vora/win32/files/CDiskOutStream.h"

namespace vora::win32 {
namespace {

using test::ScratchFile;
using vora::test::toUtf8;
using vora::test::utf8;

constexpr int shareNone = IStreamFactory::shareNone;
constexpr int shareRead = IStreamFactory::shareRead;
constexpr int shareReadWrite = IStreamFactory::shareReadWrite;
constexpr int openExisting = IStreamFactory::openExisting;
constexpr int createAlways = IStreamFactory::createAlways;
constexpr int openOrCreate = IStreamFactory::openOrCreate;
constexpr int replaceOnClose = IStreamFactory::replaceOnClose;

/// The names in the current folder that start with the scratch file's name, sorted.
std::vector<std::wstring> namesBeside(const ScratchFile& file) {
    return vora::test::entriesMatching(file.name() + L"*");
}

P<CDiskIOStream> openIO(IURI* uri, int shareMode = shareNone, int creation = openOrCreate,
                        int access = CDiskIOStream::accessReadWrite, bool deleteOnClose = false) {
    return newObject<CDiskIOStream>(uri, shareMode, creation, access, deleteOnClose);
}

std::string readAll(IInStream& in, int atMost = 64) {
    std::string bytes(static_cast<std::size_t>(atMost), '\0');
    bytes.resize(static_cast<std::size_t>(in.read(bytes.data(), atMost)));
    return bytes;
}

void writeText(IOutStream& out, std::string_view text) {
    out.write(text.data(), static_cast<int>(text.size()));
}

/// The three disk stream classes, for the cases they share.
struct Kind {
    const char* name;
    std::function<P<ISeekableStream>(IURI*)> open;
};

const Kind kinds[] = {
    {"in", [](IURI* uri) { return P<ISeekableStream>(newObject<CDiskInStream>(uri, shareNone)); }},
    {"out",
     [](IURI* uri) {
         return P<ISeekableStream>(newObject<CDiskOutStream>(uri, shareNone, openOrCreate, false));
     }},
    {"io", [](IURI* uri) { return P<ISeekableStream>(openIO(uri)); }},
};

TEST(DiskStream, OpensFileURIsAndURIsWithoutAScheme) {
    ScratchFile file("disk-open");
    file.write("abc");
    const P<IURI> upperCase =
        newObject<CURI>(utf8(("FILE" + toUtf8(file.uri()->toString()).substr(4)).c_str()));
    for (const P<IURI>& uri : {file.uri(), file.relativeURI(), upperCase}) {
        const P<CDiskInStream> in = newObject<CDiskInStream>(uri.get(), shareNone);
        EXPECT_EQ(readAll(*in), "abc") << toUtf8(uri->toString());
        EXPECT_TRUE(in->getURI()->equals(uri)) << "a clone of the URI";
        EXPECT_NE(in->getURI(), uri);
    }
}

TEST(DiskStream, RefusesWhatItCannotOpen) {
    ScratchFile missing("disk-missing");
    const P<IURI> inMissingFolder = test::fileURI(missing.path() + L"\\x.txt");
    const P<IURI> registry = newObject<CURI>(utf8("registry:/HKCU/Software"));
    const String none(nullStringTag);
    const P<IURI> noPath = newObject<CURI>("file", none, none, none, none, none, none);
    const P<IURI> folder = test::fileURI(missing.path().substr(0, missing.path().rfind(L'\\')));
    const std::string missingPath = toUtf8(stringFromWChar(missing.path().c_str(), -1));
    const struct {
        const char* what;
        std::function<void()> open;
        const std::type_info& error;
        std::string description;  // empty: not looked at
    } cases[] = {
        {"missing file", [&] { newObject<CDiskInStream>(missing.uri().get(), shareNone); },
         typeid(CFileNotFoundError), "The file '" + missingPath + "' was not found."},
        {"missing file, opened as existing", [&] { openIO(missing.uri().get(), shareNone, openExisting); },
         typeid(CFileNotFoundError), ""},
        {"missing folder",
         [&] { newObject<CDiskOutStream>(inMissingFolder.get(), shareNone, openOrCreate, false); },
         typeid(CFileNotFoundError), ""},
        {"another scheme", [&] { openIO(registry.get()); }, typeid(CFileNotFoundError), ""},
        {"no path", [&] { openIO(noPath.get()); }, typeid(CFileNotFoundError), ""},
        {"no URI", [&] { openIO(nullptr); }, typeid(CFileNotFoundError), "The file could not be found."},
        {"a folder", [&] { newObject<CDiskInStream>(folder.get(), shareReadWrite); },
         typeid(CFileAccessDeniedError),
         "Access to the file '" + toUtf8(IPathes::get()->uriToPath(folder.get(), 0)) + "' was denied."},
        {"share mode 3", [&] { openIO(missing.uri().get(), 3); }, typeid(CInvalidArgError), ""},
        {"share mode -1", [&] { openIO(missing.uri().get(), -1); }, typeid(CInvalidArgError), ""},
        {"creation 0", [&] { openIO(missing.uri().get(), shareNone, 0); }, typeid(CInvalidArgError), ""},
        {"creation 4", [&] { openIO(missing.uri().get(), shareNone, 4); }, typeid(CInvalidArgError), ""},
    };
    for (const auto& c : cases) {
        try {
            c.open();
            ADD_FAILURE() << c.what << ": opened";
        } catch (const CException& error) {
            EXPECT_EQ(typeid(error), c.error) << c.what << ": " << toUtf8(error.getDescription());
            if (!c.description.empty()) {
                EXPECT_EQ(toUtf8(error.getDescription()), c.description) << c.what;
            }
        }
    }
    EXPECT_FALSE(missing.exists()) << "nothing was made";
}

TEST(DiskStream, MeetsTheFileAsTheCreationModeSays) {
    const struct {
        int creation;
        bool existing;
        const char* after;  // null: the open fails
    } cases[] = {
        {openExisting, true, "new-old"}, {openExisting, false, nullptr},  {createAlways, true, "new"},
        {createAlways, false, "new"},    {openOrCreate, true, "new-old"}, {openOrCreate, false, "new"},
    };
    for (const auto& c : cases) {
        ScratchFile file("disk-creation");
        if (c.existing) file.write("old-old");
        try {
            const P<CDiskOutStream> out =
                newObject<CDiskOutStream>(file.uri().get(), shareNone, c.creation, false);
            writeText(*out, "new");
        } catch (const CFileNotFoundError&) {
            EXPECT_EQ(c.after, nullptr) << c.creation << (c.existing ? " on a file" : " on none");
            EXPECT_FALSE(file.exists());
            continue;
        }
        ASSERT_NE(c.after, nullptr) << c.creation << (c.existing ? " on a file" : " on none");
        EXPECT_EQ(file.read(), c.after) << c.creation << (c.existing ? " on a file" : " on none");
    }
}

TEST(DiskStream, SharesTheFileAsTheShareModeSays) {
    // Openers that never wait, so a refusal comes at once.
    const std::function<P<IStreamBase>(IURI*, int)> reader = [](IURI* uri, int share) {
        return P<IStreamBase>(newObject<CDiskInStream>(uri, share));
    };
    const std::function<P<IStreamBase>(IURI*, int)> writer = [](IURI* uri, int share) {
        return P<IStreamBase>(newObject<CDiskOutStream>(uri, share, openOrCreate, false));
    };
    const struct {
        const char* what;
        std::function<P<IStreamBase>(IURI*, int)> first;
        int firstShare;
        std::function<P<IStreamBase>(IURI*, int)> second;
        int secondShare;
        bool opens;
    } cases[] = {
        {"reader sharing nothing, reader", reader, shareNone, reader, shareReadWrite, false},
        {"reader sharing reading, reader", reader, shareRead, reader, shareReadWrite, true},
        {"reader sharing reading, writer", reader, shareRead, writer, shareReadWrite, false},
        {"reader sharing everything, writer", reader, shareReadWrite, writer, shareReadWrite, true},
        {"writer sharing everything, reader sharing reading", writer, shareReadWrite, reader, shareRead,
         false},
        {"writer sharing everything, reader sharing everything", writer, shareReadWrite, reader,
         shareReadWrite, true},
    };
    for (const auto& c : cases) {
        ScratchFile file("disk-share");
        file.write("x");
        const P<IStreamBase> first = c.first(file.uri().get(), c.firstShare);
        try {
            c.second(file.uri().get(), c.secondShare);
            EXPECT_TRUE(c.opens) << c.what;
        } catch (const CError& error) {
            EXPECT_FALSE(c.opens) << c.what;
            EXPECT_EQ(toUtf8(error.getDescription()), toUtf8(getErrorText(ERROR_SHARING_VIOLATION)))
                << c.what;
        }
    }
}

TEST(DiskStream, SharingEverythingLetsOthersDeleteTheFile) {
    for (const int share : {shareRead, shareReadWrite}) {
        ScratchFile file("disk-share-delete");
        file.write("x");
        const P<CDiskInStream> in = newObject<CDiskInStream>(file.uri().get(), share);
        EXPECT_EQ(DeleteFileW(file.path().c_str()) != FALSE, share == shareReadWrite) << share;
    }
}

TEST(DiskStream, AWriterThatSharesNoWritingWaitsForTheHolder) {
    ScratchFile file("disk-retry");
    file.write("x");
    const UniqueHandle held = file.hold(GENERIC_READ, 0);
    const struct {
        const char* what;
        std::function<void()> open;
        bool waits;
    } cases[] = {
        {"writer sharing nothing",
         [&] { newObject<CDiskOutStream>(file.uri().get(), shareNone, openOrCreate, false); }, true},
        {"reader and writer sharing reading", [&] { openIO(file.uri().get(), shareRead); }, true},
        {"writer sharing everything",
         [&] { newObject<CDiskOutStream>(file.uri().get(), shareReadWrite, openOrCreate, false); }, false},
        {"reader sharing nothing", [&] { newObject<CDiskInStream>(file.uri().get(), shareNone); }, false},
    };
    // Twelve waits of 250 ms lie between the first try and the last.
    constexpr auto allWaits = std::chrono::milliseconds(12 * 250);
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        try {
            c.open();
            ADD_FAILURE() << c.what << ": opened a held file";
        } catch (const CError& error) {
            EXPECT_EQ(toUtf8(error.getDescription()), toUtf8(getErrorText(ERROR_SHARING_VIOLATION)))
                << c.what;
        }
        EXPECT_EQ(std::chrono::steady_clock::now() - start >= allWaits, c.waits) << c.what;
    }
}

TEST(DiskStream, ADeleteOnCloseFileGoesWithItsStream) {
    for (const bool deleteOnClose : {false, true}) {
        ScratchFile file("disk-delete-on-close");
        P<CDiskOutStream> out =
            newObject<CDiskOutStream>(file.uri().get(), shareNone, createAlways, deleteOnClose);
        writeText(*out, "x");
        EXPECT_TRUE(file.exists());
        out = nullptr;
        EXPECT_EQ(file.exists(), !deleteOnClose) << deleteOnClose;
    }
}

TEST(DiskStream, ReadsWhatTheFileHolds) {
    ScratchFile file("disk-read");
    file.write("0123456789");
    const P<CDiskInStream> in = newObject<CDiskInStream>(file.uri().get(), shareNone);
    EXPECT_EQ(in->getSize(), 10);
    EXPECT_EQ(readAll(*in, 4), "0123");
    char buffer[8] = {};
    EXPECT_EQ(in->readFully(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "4567");
    EXPECT_FALSE(in->isEof());
    // Too few bytes left: the error, and what there was stays read.
    try {
        in->readFully(buffer, 5);
        ADD_FAILURE() << "read past the end";
    } catch (const CEndOfStreamError& error) {
        EXPECT_EQ(toUtf8(error.getDescription()), "Unexpected end of data stream.");
        EXPECT_EQ(error.getURI(), nullptr);
    }
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_EQ(in->getPosition(), 10);
    EXPECT_TRUE(in->isEof());
    EXPECT_EQ(in->read(buffer, 8), 0);
    EXPECT_EQ(in->readFully(buffer, 0), 0);
    EXPECT_THROW(in->read(buffer, -1), CInvalidArgError);

    ScratchFile empty("disk-read-empty");
    empty.write("");
    const P<CDiskInStream> none = newObject<CDiskInStream>(empty.uri().get(), shareNone);
    EXPECT_TRUE(none->isEof());
    EXPECT_EQ(none->read(buffer, 8), 0);
}

TEST(DiskStream, SkipsWithinTheFileOrBeyondIt) {
    ScratchFile file("disk-skip");
    file.write("0123456789");
    const P<CDiskInStream> in = newObject<CDiskInStream>(file.uri().get(), shareNone);
    const struct {
        const char* what;
        std::function<int()> skip;
        int result;
        std::int64_t position;
    } cases[] = {
        {"skip within", [&] { return in->skip(3); }, 3, 3},
        {"skip to the end and no further", [&] { return in->skip(5) + in->skip(5); }, 7, 10},
        {"skipFully goes beyond the end",
         [&] {
             in->seek(8);
             return in->skipFully(5);
         },
         5, 13},
        {"skip beyond the end moves neither way", [&] { return in->skip(4); }, 0, 13},
        {"64-bit skip",
         [&] {
             in->seek(0);
             return static_cast<int>(in->skip(std::int64_t{6}));
         },
         6, 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.skip(), c.result) << c.what;
        EXPECT_EQ(in->getPosition(), c.position) << c.what;
    }
    in->seek(13);
    EXPECT_TRUE(in->isEof());
    char byte = 0;
    EXPECT_EQ(in->read(&byte, 1), 0);
    EXPECT_THROW(in->skip(-1), CInvalidArgError);
    EXPECT_THROW(in->skipFully(-1), CInvalidArgError);
}

TEST(DiskStream, SeeksAnywhereFromTheStartOn) {
    ScratchFile file("disk-seek");
    file.write("0123456789");
    const P<CDiskIOStream> io = openIO(file.uri().get());
    const struct {
        const char* what;
        std::function<void()> seek;
        std::int64_t position;
    } cases[] = {
        {"seek", [&] { io->seek(4); }, 4},
        {"relative", [&] { io->seekRelative(-3); }, 1},
        {"from the end", [&] { io->seekFromEnd(-2); }, 8},
        {"to the end", [&] { io->seekFromEnd(0); }, 10},
        {"past the end", [&] { io->seek(15); }, 15},
        {"beyond 32 bits", [&] { io->seek(std::int64_t{5} << 32); }, std::int64_t{5} << 32},
    };
    for (const auto& c : cases) {
        c.seek();
        EXPECT_EQ(io->getPosition(), c.position) << c.what;
    }
    io->seek(3);
    for (const auto& before : std::vector<std::function<void()>>{
             [&] { io->seek(-1); }, [&] { io->seekRelative(-4); }, [&] { io->seekFromEnd(-11); }}) {
        EXPECT_THROW(before(), CError);
        EXPECT_EQ(io->getPosition(), 3) << "a refused seek does not move";
    }
    // A write past the end fills the gap with zeros.
    io->seek(12);
    writeText(*io, "x");
    EXPECT_EQ(io->getSize(), 13);
    io->close();
    EXPECT_EQ(file.read(), std::string("0123456789\0\0x", 13));
}

TEST(DiskStream, WritesAndReadsBackThroughOneStream) {
    ScratchFile file("disk-io");
    const P<CDiskIOStream> io = openIO(file.uri().get(), shareReadWrite, createAlways);
    writeText(*io, "hello ");
    const std::string world = "world";
    EXPECT_EQ(io->write(std::as_bytes(std::span(world))), world.size());
    io->flush();
    EXPECT_EQ(file.read(), "hello world");
    io->seek(0);
    EXPECT_EQ(readAll(*io), "hello world");
    EXPECT_THROW(io->write("x", -1), CInvalidArgError);

    // A stream opened for reading alone refuses to write, with the system's reason.
    const P<CDiskIOStream> readOnly =
        openIO(file.uri().get(), shareReadWrite, openExisting, CDiskIOStream::accessRead);
    EXPECT_THROW(writeText(*readOnly, "x"), CError);
    EXPECT_EQ(file.read(), "hello world");
}

/// The first position at which this file system takes no byte, found with raw calls on a sparse
/// file; 0 when the file system stores no partial write there, so the case cannot be shown.
std::int64_t partialWritePosition(const ScratchFile& file) {
    const UniqueHandle raw = file.hold(GENERIC_READ | GENERIC_WRITE, 0);
    DWORD returned = 0;
    DeviceIoControl(raw.get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    const auto writeAt = [&](std::int64_t position, DWORD length) -> DWORD {
        LARGE_INTEGER to{};
        to.QuadPart = position;
        DWORD written = 0;
        const char bytes[2] = {'a', 'b'};
        if (!SetFilePointerEx(raw.get(), to, nullptr, FILE_BEGIN) ||
            !WriteFile(raw.get(), bytes, length, &written, nullptr))
            return 0;
        return written;
    };
    std::int64_t stores = 0;
    std::int64_t refuses = std::numeric_limits<std::int64_t>::max();
    if (writeAt(refuses, 1) != 0) return 0;
    while (refuses - stores > 1) {
        const std::int64_t middle = stores + (refuses - stores) / 2;
        (writeAt(middle, 1) == 1 ? stores : refuses) = middle;
    }
    return writeAt(stores, 2) == 1 ? stores : 0;
}

/// Writes two bytes at position, where the file system stores only one, and expects the error
/// that names the scratch file.
void expectPartialWriteError(CDiskIOStream& io, std::int64_t position, const ScratchFile& file) {
    io.seek(position);
    try {
        writeText(io, "ab");
        ADD_FAILURE() << "a write that stored one byte of two passed";
    } catch (const CStreamError& error) {
        EXPECT_EQ(toUtf8(error.getDescription()),
                  "Only 1 of 2 bytes could be written to '" + toUtf8(file.uri()->toString()) + "'.");
    }
}

TEST(DiskStream, AWriteThatStoresOnlyPartIsAnError) {
    ScratchFile file("disk-partial");
    const std::int64_t position = partialWritePosition(file);
    if (position == 0) GTEST_SKIP() << "this file system stores no partial write";
    const P<CDiskIOStream> io = openIO(file.uri().get(), shareNone, openExisting);
    expectPartialWriteError(*io, position, file);
}

TEST(DiskStream, AReplacingStreamReplacesTheFileInOneStepWhenClosed) {
    for (const bool existing : {true, false}) {
        ScratchFile file("disk-replace");
        if (existing) file.write("old-old");
        const P<CDiskOutStream> out =
            newObject<CDiskOutStream>(file.uri().get(), shareNone, replaceOnClose, false);
        writeText(*out, "new");
        // Until the close, the file is the old one and the new text is a file of its own beside it.
        if (existing) {
            EXPECT_EQ(file.read(), "old-old");
        }
        EXPECT_EQ(file.exists(), existing);
        ASSERT_EQ(namesBeside(file).size(), existing ? 2u : 1u);
        EXPECT_EQ(toUtf8(out->getURI()->toString()), toUtf8(file.uri()->toString()));
        out->close();
        EXPECT_EQ(file.read(), "new") << existing;
        EXPECT_EQ(namesBeside(file), std::vector<std::wstring>{file.name()}) << existing;
        EXPECT_TRUE(out->isClosed());
        out->close();
    }
}

TEST(DiskStream, AReplacingStreamThatFailsOrGoesUnclosedLeavesTheFileAsItWas) {
    ScratchFile probe("disk-replace-probe");
    const std::int64_t position = partialWritePosition(probe);
    ScratchFile file("disk-replace");
    file.write("old-old");
    {
        const P<CDiskIOStream> io =
            openIO(file.uri().get(), shareNone, replaceOnClose, CDiskIOStream::accessReadWrite);
        writeText(*io, "new");
    }
    EXPECT_EQ(file.read(), "old-old");
    EXPECT_EQ(namesBeside(file), std::vector<std::wstring>{file.name()});

    if (position == 0) GTEST_SKIP() << "this file system stores no partial write";
    const P<CDiskIOStream> io = openIO(file.uri().get(), shareNone, replaceOnClose);
    writeText(*io, "new");
    // The error names the file the caller asked for, not the new one.
    expectPartialWriteError(*io, position, file);
    // A later write that succeeds makes the text no more whole: the close replaces nothing.
    io->seek(0);
    writeText(*io, "x");
    io->close();
    EXPECT_EQ(file.read(), "old-old");
    EXPECT_EQ(namesBeside(file), std::vector<std::wstring>{file.name()});
}

TEST(DiskStream, AReplacingStreamMeetsTheOldFileAsCreateAlwaysWould) {
    ScratchFile file("disk-replace");
    file.write("old");
    SetFileAttributesW(file.path().c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_THROW(newObject<CDiskOutStream>(file.uri().get(), shareNone, replaceOnClose, false),
                 CFileAccessDeniedError);
    SetFileAttributesW(file.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    {
        const UniqueHandle held = file.hold(GENERIC_READ, FILE_SHARE_READ);
        // Sharing everything waits for nobody: the holder's refusal comes at once.
        EXPECT_THROW(newObject<CDiskOutStream>(file.uri().get(), shareReadWrite, replaceOnClose, false),
                     CError);
    }
    EXPECT_THROW(newObject<CDiskOutStream>(file.uri().get(), shareNone, replaceOnClose, true),
                 CInvalidArgError);
    const P<IURI> missingFolder = test::fileURI(file.path() + L"-missing\\f.txt");
    EXPECT_THROW(newObject<CDiskOutStream>(missingFolder.get(), shareNone, replaceOnClose, false),
                 CFileNotFoundError);
    EXPECT_EQ(file.read(), "old");
    EXPECT_EQ(namesBeside(file), (std::vector<std::wstring>{file.name()}));
}

TEST(DiskStream, MarkersHoldAPositionForAnyDiskStream) {
    ScratchFile file("disk-marker");
    file.write("0123456789");
    const P<CDiskInStream> first = newObject<CDiskInStream>(file.uri().get(), shareRead);
    const P<CDiskIOStream> second =
        openIO(file.uri().get(), shareRead, openExisting, CDiskIOStream::accessRead);
    first->seek(7);
    const P<IStreamMarker> marker = first->createMarker();
    first->seek(2);
    second->resetToMarker(marker.get());
    EXPECT_EQ(second->getPosition(), 7);
    first->resetToMarker(marker.get());
    EXPECT_EQ(readAll(*first), "789");
    marker->invalidate();
    second->seek(0);
    second->resetToMarker(marker.get());
    EXPECT_EQ(second->getPosition(), 7) << "invalidating changes nothing";

    const P<CMemoryIOStream> memory = newObject<CMemoryIOStream>();
    EXPECT_THROW(first->resetToMarker(memory->createMarker().get()), CCastError);
    EXPECT_THROW(second->resetToMarker(nullptr), CInvalidArgError);
    EXPECT_EQ(second->getPosition(), 7);
}

TEST(DiskStream, AClosedStreamRefusesWhatTouchesTheFile) {
    for (const Kind& kind : kinds) {
        ScratchFile file("disk-closed");
        file.write("0123");
        const P<ISeekableStream> stream = kind.open(file.uri().get());
        const P<IStreamMarker> marker = stream->createMarker();
        stream->close();
        EXPECT_TRUE(stream->isClosed()) << kind.name;
        EXPECT_NO_THROW(stream->close()) << kind.name;
        EXPECT_TRUE(stream->getURI()->equals(file.uri())) << kind.name;
        char byte = 0;
        auto* in = dynamic_cast<IInStream*>(stream.get());
        auto* out = dynamic_cast<IOutStream*>(stream.get());
        std::vector<std::function<void()>> operations = {
            [&] { stream->getPosition(); },
            [&] { stream->getSize(); },
            [&] { stream->seek(0); },
            [&] { stream->seekFromEnd(0); },
            [&] { stream->seekRelative(0); },
            [&] { stream->createMarker(); },
            [&] { stream->resetToMarker(marker.get()); },
        };
        if (in) {
            operations.insert(operations.end(),
                              {[&] { in->read(&byte, 1); }, [&] { in->readFully(&byte, 1); },
                               [&] { in->skip(1); }, [&] { in->skipFully(1); }, [&] { in->isEof(); }});
        }
        if (out) operations.insert(operations.end(), {[&] { out->write(&byte, 1); }, [&] { out->flush(); }});
        for (std::size_t i = 0; i < operations.size(); ++i)
            EXPECT_THROW(operations[i](), CStreamClosedError) << kind.name << " operation " << i;
        EXPECT_EQ(file.read(), "0123") << kind.name;
    }
}

}  // namespace
}  // namespace vora::win32
