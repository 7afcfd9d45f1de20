#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "vora/core/CGlobalObjFactory.h"
#include "vora/core/startup.h"

namespace vora {
namespace {

/// Built between the window-class name and the Unicode tables, so undone between them too: it
/// sees what the library's start-up has built by then, and at unload what is already gone.
struct BetweenClassNameAndTables {
    bool alphabetBuilt = base64Alphabet.size() == 64;
    bool classNameBuilt = win32::messageWindowClassName->getLength() == 37;
    bool registryServing = CGlobalObjFactory::isServing();
    bool tablesBuilt = unicodeTables().count() != 0;

    ~BetweenClassNameAndTables() {
        const char* failure = nullptr;
        if (unicodeTables().count() != 0) failure = "the Unicode tables were not cleared first";
        if (!CGlobalObjFactory::isServing()) failure = "the registry went before the window-class name";
        if (failure) {
            std::fprintf(stderr, "at unload: %s\n", failure);
            std::fflush(stderr);
            std::_Exit(4);
        }
    }
};
__attribute__((init_priority(VORA_INIT_PRIORITY_WINDOW_CLASS_NAME + 5))) BetweenClassNameAndTables between;

TEST(Startup, BuildsItsStaticsInOrder) {
    EXPECT_TRUE(between.alphabetBuilt);
    EXPECT_TRUE(between.classNameBuilt);
    EXPECT_TRUE(between.registryServing) << "building the window-class name is the registry's first use";
    EXPECT_FALSE(between.tablesBuilt) << "the Unicode tables come last";
    EXPECT_NE(unicodeTables().count(), 0);
}

}  // namespace
}  // namespace vora
