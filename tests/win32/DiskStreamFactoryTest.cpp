#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

#include "scratchFiles.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/streams/IStreamManager.h"
#include "vora/uri/CURI.h"
#include "vora/win32/files/CDiskIOStream.h"
#include "vora/win32/files/CDiskInStream.h"
#include "vora/win32/files/CDiskOutStream.h"
#include "vora/win32/files/CDiskStreamFactory.h"

namespace vora::win32 {
namespace {

using test::ScratchFile;
using vora::test::toUtf8;
using vora::test::utf8;

constexpr int shareNone = IStreamFactory::shareNone;
constexpr int shareReadWrite = IStreamFactory::shareReadWrite;
constexpr int createAlways = IStreamFactory::createAlways;

/// One pair of the factory: its try and open forms over (uri, share mode, creation, delete on
/// close), the input forms ignoring the last two, and the class the pair makes.
struct Pair {
    const char* name;
    std::function<P<IStreamBase>(IStreamFactory&, IURI*, int, int, bool)> tryOpen;
    std::function<P<IStreamBase>(IStreamFactory&, IURI*, int, int, bool)> open;
    const std::type_info& made;
};

template <class Stream>
using InForm = P<Stream> (IStreamFactory::*)(IURI*, int);
template <class Stream>
using OutForm = P<Stream> (IStreamFactory::*)(IURI*, int, int, bool);

template <class Stream>
Pair inPair(const char* name, InForm<Stream> tryOpen, InForm<Stream> open) {
    return {name,
            [=](IStreamFactory& f, IURI* uri, int share, int, bool) {
                return P<IStreamBase>((f.*tryOpen)(uri, share));
            },
            [=](IStreamFactory& f, IURI* uri, int share, int, bool) {
                return P<IStreamBase>((f.*open)(uri, share));
            },
            typeid(CDiskInStream)};
}

template <class Stream>
Pair outPair(const char* name, OutForm<Stream> tryOpen, OutForm<Stream> open, const std::type_info& made) {
    return {name,
            [=](IStreamFactory& f, IURI* uri, int share, int creation, bool deleteOnClose) {
                return P<IStreamBase>((f.*tryOpen)(uri, share, creation, deleteOnClose));
            },
            [=](IStreamFactory& f, IURI* uri, int share, int creation, bool deleteOnClose) {
                return P<IStreamBase>((f.*open)(uri, share, creation, deleteOnClose));
            },
            made};
}

const Pair pairs[] = {
    inPair("InStream", &IStreamFactory::tryOpenInStream, &IStreamFactory::openInStream),
    inPair("ResetableInStream", &IStreamFactory::tryOpenResetableInStream,
           &IStreamFactory::openResetableInStream),
    inPair("SeekableInStream", &IStreamFactory::tryOpenSeekableInStream,
           &IStreamFactory::openSeekableInStream),
    outPair("OutStream", &IStreamFactory::tryOpenOutStream, &IStreamFactory::openOutStream,
            typeid(CDiskOutStream)),
    outPair("ResetableOutStream", &IStreamFactory::tryOpenResetableOutStream,
            &IStreamFactory::openResetableOutStream, typeid(CDiskOutStream)),
    outPair("SeekableOutStream", &IStreamFactory::tryOpenSeekableOutStream,
            &IStreamFactory::openSeekableOutStream, typeid(CDiskOutStream)),
    outPair("IOStream", &IStreamFactory::tryOpenIOStream, &IStreamFactory::openIOStream,
            typeid(CDiskIOStream)),
    outPair("ResetableIOStream", &IStreamFactory::tryOpenResetableIOStream,
            &IStreamFactory::openResetableIOStream, typeid(CDiskIOStream)),
    outPair("SeekableIOStream", &IStreamFactory::tryOpenSeekableIOStream,
            &IStreamFactory::openSeekableIOStream, typeid(CDiskIOStream)),
};

bool isInput(const Pair& pair) {
    return pair.made == typeid(CDiskInStream);
}

TEST(DiskStreamFactory, LeavesURIsOfOtherSchemesToOtherFactories) {
    CDiskStreamFactory factory;
    const P<IURI> registry = newObject<CURI>(utf8("registry:/HKCU/Software"));
    for (const Pair& pair : pairs) {
        EXPECT_EQ(pair.tryOpen(factory, registry.get(), shareNone, createAlways, false), nullptr)
            << pair.name;
        try {
            pair.open(factory, registry.get(), shareNone, createAlways, false);
            ADD_FAILURE() << pair.name << ": opened";
        } catch (const CFileNotFoundError& error) {
            EXPECT_EQ(toUtf8(error.getDescription()), "The file 'registry:/HKCU/Software' was not found.")
                << pair.name;
        }
    }
}

TEST(DiskStreamFactory, EveryPairOpensItsDiskStreamWithTheArgumentsGiven) {
    CDiskStreamFactory factory;
    for (const Pair& pair : pairs) {
        for (const bool relative : {false, true}) {
            ScratchFile file("factory-pair");
            file.write("old");
            const P<IURI> uri = relative ? file.relativeURI() : file.uri();
            for (const auto& form : {pair.tryOpen, pair.open}) {
                P<IStreamBase> stream = form(factory, uri.get(), shareNone, createAlways, true);
                ASSERT_NE(stream, nullptr) << pair.name;
                EXPECT_EQ(typeid(*stream), pair.made) << pair.name;
                if (!isInput(pair)) {
                    EXPECT_EQ(stream->getSize(), 0) << pair.name << ": created anew";
                    stream = nullptr;
                    EXPECT_FALSE(file.exists()) << pair.name << ": deleted on close";
                    file.write("old");
                }
            }
        }
    }
}

TEST(DiskStreamFactory, PassesTheDiskStreamsFailuresOn) {
    CDiskStreamFactory factory;
    for (const Pair& pair : pairs) {
        ScratchFile file("factory-failure");
        file.write("x");
        {
            const UniqueHandle held = file.hold(GENERIC_READ, 0);
            // Sharing everything, the opener does not wait for the holder.
            EXPECT_THROW(pair.tryOpen(factory, file.uri().get(), shareReadWrite, createAlways, false), CError)
                << pair.name;
        }
        EXPECT_THROW(pair.tryOpen(factory, file.uri().get(), 3, createAlways, false), CInvalidArgError)
            << pair.name;
        ScratchFile missing("factory-missing");
        if (isInput(pair)) {
            EXPECT_THROW(pair.open(factory, missing.uri().get(), shareNone, 0, false), CFileNotFoundError)
                << pair.name;
        }
    }
}

TEST(DiskStreamFactory, IsTheStreamManagersFactoryOfFiles) {
    IStreamManager& manager = *IStreamManager::get();
    const P<IURI> registry = newObject<CURI>(utf8("registry:/HKCU/Software"));
    EXPECT_EQ(manager.tryOpenInStream(registry.get(), shareNone), nullptr);

    ScratchFile file("factory-manager");
    {
        const P<IOutStream> out = manager.openOutStream(file.uri().get(), shareNone, createAlways, false);
        EXPECT_NE(dynamic_cast<CDiskOutStream*>(out.get()), nullptr);
        out->write("abc", 3);
    }
    const P<IInStream> in = manager.openInStream(file.uri().get(), IStreamFactory::shareRead);
    char bytes[4] = {};
    EXPECT_EQ(in->read(bytes, 4), 3);
    EXPECT_EQ(std::string(bytes, 3), "abc");

    // The disk factory serves the missing file, so its own error comes through.
    ScratchFile missing("factory-manager-missing");
    EXPECT_THROW(manager.openInStream(missing.uri().get(), IStreamFactory::shareRead), CFileNotFoundError);
}

}  // namespace
}  // namespace vora::win32
