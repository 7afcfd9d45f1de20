#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/values/CArray.h"
#include "vora/values/CValueList.h"
#include "vora/values/boxed.h"

namespace vora {
namespace {

using test::toUtf8;

/// The description of the CCastError that the call raises, or "(no error)".
std::string castErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const CCastError& error) {
        return toUtf8(error.getDescription());
    }
    return "(no error)";
}

// Every text that names a box names its own class, never the template that it shares.
TEST(Boxed, NamesItsOwnClass) {
    const struct {
        P<IBase> box;
        const char* name;
    } cases[] = {
        {newObject<CInt>(7), "class vora::CInt"},        {newObject<CInt64>(7), "class vora::CInt64"},
        {newObject<CFloat>(7.0f), "class vora::CFloat"}, {newObject<CDouble>(7.0), "class vora::CDouble"},
        {newObject<CBool>(true), "class vora::CBool"},
    };
    for (const auto& [box, name] : cases) {
        const std::string object = std::string(name) + " object";
        EXPECT_EQ(toUtf8(box->toString()), object);
        EXPECT_EQ(toUtf8(CObjectError(box.get(), nullptr, String(nullStringTag)).getDescription()),
                  "object: " + object);
        EXPECT_EQ(toUtf8(CObjectError(nullptr, &typeid(*box), String(nullStringTag)).getDescription()),
                  "object class: " + std::string(name));

        // The cast errors that the containers raise for a box where they want something else.
        const std::string castError =
            "Error casting a '" + std::string(name) + "' object to 'class vora::IComparable'.";
        const P<CArray> array = newObject<CArray>();
        array->add(box.get());
        array->add(box.get());
        EXPECT_EQ(castErrorOf([&] { array->sort(true); }), castError);
        const P<CValueList> list = newObject<CValueList>(true);
        list->set("boxes", array.get());
        EXPECT_EQ(castErrorOf([&] { list->getValueLists("boxes"); }),
                  "Error casting a '" + std::string(name) + "' object to 'class vora::IValueList'.");
    }
}

}  // namespace
}  // namespace vora
