#include "vora/core/CException.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>

#include "support/LifeProbe.h"
#include "support/WorkerThread.h"
#include "support/textSupport.h"
#include "vora/core/CThreadLocalStorage.h"
#include "vora/core/errors.h"
#include "vora/core/queryInterface.h"
#include "vora/streams/IMemoryBlock.h"

namespace vora {
namespace {

class CBase : public CObject {};
class CDerived final : public CBase {};

const String null(nullStringTag);

/// The reference count of any counted object.
std::int32_t countOf(const CReferencable& object) {
    struct Peek : CReferencable {
        static auto member() { return &Peek::count_; }
    };
    return (object.*Peek::member()).load();
}

/// The block in which the calling thread's exception texts are converted, or null.
IMemoryBlock* threadBuffer() {
    return queryInterface<IMemoryBlock>(CThreadLocalStorage::get()->getObject());
}

TEST(Exception, TitlesAndDescriptions) {
    const P<CDerived> object = newObject<CDerived>();
    const std::string objectText = "object: class vora::(anonymous namespace)::CDerived object";
    const struct {
        const char* what;
        std::function<CException()> make;
        const char* title;  // null: the null string
        std::string description;
    } cases[] = {
        {"CException", [] { return CException("d", null); }, nullptr, "d"},
        {"CError of nulls", [] { return CError(null, null); }, "Error", "Unspecified error"},
        {"CError with an empty title", [] { return CError("m", ""); }, "", "m"},
        {"CURIError without a URI", [] { return CURIError("at %URI% and %URI%"); }, "Error",
         "at <uri unknown> and <uri unknown>"},
        {"CURIError of null", [] { return CURIError(null); }, "Error", "Unspecified error"},
        {"CFileError", [] { return CFileError("f %URI%"); }, "FileError", "f <uri unknown>"},
        {"CStreamError", [] { return CStreamError("s"); }, "Error", "s"},
        {"CStreamClosedError", [] { return CStreamClosedError(); }, "Error", "The stream has been closed."},
        {"CEndOfStreamError", [] { return CEndOfStreamError(); }, "Error", "Unexpected end of data stream."},
        {"CObjectError of nothing", [] { return CObjectError(nullptr, nullptr, null); }, "Object error",
         "unknown object"},
        {"CObjectError of an object", [&] { return CObjectError(object.get(), nullptr, "[%OBJECTDESC%]"); },
         "Object error", "[" + objectText + "]"},
        {"CObjectError of a type", [] { return CObjectError(nullptr, &typeid(CBase), null); }, "Object error",
         "object class: class vora::(anonymous namespace)::CBase"},
        {"CCastError names the run-time class",
         [&] { return CCastError(static_cast<const CBase*>(object.get()), typeid(IMemoryBlock)); },
         "Cast error",
         "Error casting a 'class vora::(anonymous namespace)::CDerived' object to 'class "
         "vora::IMemoryBlock'."},
        {"CInvalidArgError of empties", [] { return CInvalidArgError("", null, nullptr, nullptr); },
         "Object error",
         "An invalid argument was passed to method 'unspecified method' of 'unknown object': unspecified "
         "argument"},
        {"CInvalidArgError", [&] { return CInvalidArgError("n", "setSize", object.get(), nullptr); },
         "Object error", "An invalid argument was passed to method 'setSize' of '" + objectText + "': n"},
        {"CMethodNotImplementedError of empty",
         [] { return CMethodNotImplementedError("", nullptr, nullptr); }, "Object error",
         "Method not implemented (unknown object): unspecified method."},
        {"CMethodNotImplementedError", [] { return CMethodNotImplementedError("run", nullptr, nullptr); },
         "Object error", "Method not implemented (unknown object): run."},
        {"CInvalidObjectStateError",
         [] { return CInvalidObjectStateError("closed", nullptr, &typeid(CBase)); }, "Object error",
         "The object is in an invalid state (object class: class vora::(anonymous namespace)::CBase): "
         "closed."},
        {"CEndOfEnumError", [] { return CEndOfEnumError(nullptr, nullptr); }, "Object error",
         "The object is in an invalid state (unknown object): end of enumeration already reached."},
        {"CInvalidVolumeIDError", [] { return CInvalidVolumeIDError("x1"); }, "Invalid Volume ID Error",
         "Invalid volume id: x1"},
        {"CParseError of null", [] { return CParseError(null); }, "Parse error", "Unspecified error"},
        {"CJsonParserError", [] { return CJsonParserError("j"); }, "JSONParser Error", "j"},
        {"CReadOnlyError", [] { return CReadOnlyError("'k'"); }, "Error",
         "The object 'k' is read-only and cannot be changed."},
        {"CNoSuchObjectError of null", [] { return CNoSuchObjectError(null); }, "Error", "No such object."},
        {"CNoSuchObjectError", [] { return CNoSuchObjectError("gone"); }, "Error", "gone"},
        {"COutOfmemoryException of null", [] { return COutOfmemoryException(null); }, "OutOfMemory",
         "Unspecified error"},
    };
    for (const auto& [what, make, title, description] : cases) {
        const CException error = make();
        if (title) {
            EXPECT_EQ(test::toUtf8(error.getTitle()), title) << what;
            EXPECT_FALSE(error.getTitle()->isNull()) << what;
        } else {
            EXPECT_TRUE(error.getTitle()->isNull()) << what;
        }
        EXPECT_EQ(test::toUtf8(error.getDescription()), description) << what;
    }
}

TEST(Exception, ErrorFieldsKeepTheirArguments) {
    const CInvalidArgError invalid("", "m", nullptr, nullptr);
    EXPECT_TRUE(invalid.getArgument()->isEmpty());
    EXPECT_EQ(test::toUtf8(invalid.getMethod()), "m");
    const CInvalidObjectStateError state("why", nullptr, nullptr);
    EXPECT_EQ(test::toUtf8(state.getReason()), "why");
    EXPECT_EQ(test::toUtf8(state.getObjectDescription()), "unknown object");
}

TEST(Exception, ACloneIsAPlainExceptionWithOneReference) {
    const CMethodNotImplementedError original("run", nullptr, nullptr);
    const P<CException> clone = original.clone();
    EXPECT_EQ(countOf(*clone), 1);
    EXPECT_EQ(typeid(*clone), typeid(CException));
    EXPECT_EQ(test::toUtf8(clone->getTitle()), "Object error");
    EXPECT_EQ(test::toUtf8(clone->getDescription()), test::toUtf8(original.getDescription()));
}

TEST(Exception, WhatGivesTerminatedCodePageTextItself) {
    const CException error("own storage", null);
    EXPECT_EQ(error.what(), error.getDescription()->getData());
    EXPECT_STREQ(error.what(), "own storage");
}

TEST(Exception, WhatConvertsOtherTextInOneBufferPerThread) {
    const CException first(L"wide text", null);
    const char* text = first.what();
    EXPECT_STREQ(text, "wide text");
    IMemoryBlock* buffer = threadBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(text, buffer->getData());

    const CError second(L"another", null);
    EXPECT_STREQ(second.what(), "another");
    EXPECT_EQ(threadBuffer(), buffer) << "the same block serves the second exception";
    EXPECT_EQ(second.what(), buffer->getData());

    test::WorkerThread worker;
    worker.run([&] {
        EXPECT_STREQ(first.what(), "wide text");
        EXPECT_NE(threadBuffer(), buffer) << "each thread has its own";
    });
    EXPECT_STREQ(second.what(), "another");
}

TEST(Exception, WhatReplacesAForeignObjectInItsSlot) {
    test::WorkerThread worker;  // a thread of its own, whose slot no other test has used
    worker.run([] {
        std::atomic<int> destroyed{0};
        CThreadLocalStorage::get()->setObject(newObject<test::LifeProbe>(destroyed).get());
        const CException error(L"still readable", null);
        EXPECT_STREQ(error.what(), "still readable");
        EXPECT_NE(threadBuffer(), nullptr);
        EXPECT_EQ(destroyed, 1);
    });
}

}  // namespace
}  // namespace vora
