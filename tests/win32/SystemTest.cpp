#include "vora/win32/system/CSystem.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/WorkerThread.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/core/queryInterface.h"
#include "vora/uri/CURI.h"
#include "vora/values/IEnum.h"

namespace vora::win32 {
namespace {

/// A sub-system that knows its name.
class CNamed : public CObject {
public:
    explicit CNamed(std::string name) : name(std::move(name)) {}
    std::string name;
};

std::string nameOf(const P<IBase>& object) {
    const auto* named = dynamic_cast<const CNamed*>(object.get());
    return named ? named->name : "(none)";
}

std::vector<std::string> namesOf(const P<IEnum>& objects) {
    std::vector<std::string> names;
    while (objects->hasMoreElements()) names.push_back(nameOf(objects->nextMutableElement()));
    return names;
}

TEST(System, IsOneServiceForEveryThreadWithItsWindowsFaceOnTheSameObject) {
    ISystem* service = ISystem::get().get();
    ASSERT_NE(service, nullptr);
    EXPECT_NE(queryInterface<IWin32System>(service), nullptr);
    EXPECT_NE(dynamic_cast<CSystem*>(service), nullptr);
    test::WorkerThread other;
    other.run([&] { EXPECT_EQ(ISystem::get().get(), service); });
}

TEST(System, SubSystemsAreFoundByTypeWhateverTheLetterCase) {
    const P<CSystem> system = newObject<CSystem>();
    const P<CNamed> first = newObject<CNamed>("first");
    const P<CNamed> second = newObject<CNamed>("second");
    const P<CNamed> other = newObject<CNamed>("other");
    system->addSubSystem("Codec", first.get());
    system->addSubSystem("CODEC", second.get());
    system->addSubSystem("store", other.get());

    EXPECT_EQ(nameOf(system->getSubSystem("codec")), "first");
    EXPECT_EQ(nameOf(system->findSubSystem("Store")), "other");
    EXPECT_EQ(namesOf(system->getSubSystems("codec")), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(namesOf(system->getSubSystems(String(nullStringTag))).size(), 3u) << "every type";

    const P<IEnum> before = system->getSubSystems("codec");
    EXPECT_FALSE(system->removeSubSystem("codec", other.get()));
    EXPECT_TRUE(system->removeSubSystem("codec", first.get()));
    EXPECT_EQ(nameOf(system->getSubSystem("codec")), "second");
    EXPECT_EQ(namesOf(before), (std::vector<std::string>{"first", "second"})) << "a snapshot";

    EXPECT_FALSE(system->findSubSystem("missing"));
    try {
        system->getSubSystem("missing");
        ADD_FAILURE() << "nothing thrown";
    } catch (const CNoSuchObjectError& error) {
        EXPECT_EQ(test::toUtf8(error.getDescription()), "No sub system of type missing was found.");
    }
}

TEST(System, ExecutionStateFlagsMapToWindowsFlags) {
    const struct {
        int flags;
        EXECUTION_STATE state;
    } cases[] = {
        {0, 0},
        {1, 0},
        {ISystem::executionContinuous + ISystem::executionSystemRequired, ES_CONTINUOUS | ES_SYSTEM_REQUIRED},
        {ISystem::executionDisplayRequired, ES_DISPLAY_REQUIRED},
        {2 + 4 + 8 + 1 + 16 + 256, ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED},
    };
    for (const auto& [flags, state] : cases) EXPECT_EQ(executionStateFor(flags), state) << flags;

    const P<CSystem> system = newObject<CSystem>();
    EXPECT_TRUE(
        system->setThreadExecutionState(ISystem::executionContinuous + ISystem::executionSystemRequired));
    EXPECT_TRUE(system->setThreadExecutionState(ISystem::executionContinuous));
}

TEST(System, KeepsAUserValueAndHandsPathsToThePathsService) {
    const P<CSystem> system = newObject<CSystem>();
    EXPECT_EQ(system->getUserValue(), 0);
    system->setUserValue(-7);
    EXPECT_EQ(system->getUserValue(), -7);
    EXPECT_EQ(test::toUtf8(system->getLineSeparator()), "\r\n");

    CURI file("file:///C:/a/b.txt");
    EXPECT_EQ(test::toUtf8(system->uriToPath(&file, IPathes::fileSchemeOnly)), "C:\\a\\b.txt");
    CURI registry("registry://HKCU/Software");
    EXPECT_TRUE(system->uriToPath(&registry, IPathes::fileSchemeOnly)->isNull());
    const P<IURI> back = system->pathToURI("C:\\x\\y.txt");
    EXPECT_TRUE(back->isScheme("file"));
    EXPECT_EQ(test::toUtf8(back->getPath()), "/C:/x/y.txt");
    EXPECT_TRUE(system->isRelativePath("a\\b"));
    EXPECT_FALSE(system->isRelativePath("C:\\a"));
}

}  // namespace
}  // namespace vora::win32
