/*
 * Checks how a value-store manager hands a URI to its registered factories and what comes back.
 * The first two tests drive a private manager with fake factories that append their name to a
 * shared list, so the order and number of requests can be compared with an expected list. The last
 * test asks the process-wide manager for real files and a registry key, and tells the resulting
 * stores apart by their dynamic type.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "storeFixtures.h"
#include "vora/core/errors.h"
#include "vora/stores/CJsonValueStore.h"
#include "vora/stores/CValueStoreManager.h"
#include "vora/stores/CXmlValueStore.h"
#include "vora/stores/CXmlValueStoreFactory.h"
#include "vora/uri/CURI.h"
#include "vora/win32/machine/CRegistryValueStore.h"

namespace vora {
namespace {

/// Serves the URIs of one scheme with an XML store over a file it never writes, recording each
/// request as its name; the factory of the scheme "throw" throws instead.
class CTestFactory final : public CObject, public virtual IValueStoreFactory {
public:
    // The call list is borrowed and shared between factories, so it must outlive each of them; the
    // tests declare it before the manager and the factories for that reason.
    CTestFactory(std::string name, const char* scheme, std::vector<std::string>* calls)
        : name_(std::move(name)), scheme_(scheme), calls_(calls) {}

    P<IValueStore> createValueStore(IURI* uri, int accessFlags) override {
        // Recorded before the scheme is looked at, so a request that is declined counts as asked
        // too.
        calls_->push_back(name_);
        if (!uri->isScheme(scheme_)) return nullptr;
        // Reached only for a URI of this factory's own scheme, so a factory for "x" declines
        // "throw:it" and does not throw.
        if (uri->isScheme("throw")) throw CError("refused", String(nullStringTag));
        served = newObject<CXmlValueStore>(
            CURI(String("file:///C:/never/") + name_.c_str() + ".xml").clone().get(), accessFlags);
        return served;
    }

    // The store handed out last, null until the first one; each later success replaces it, so
    // compare it before the next request.
    P<IValueStore> served;

private:
    std::string name_;
    String scheme_;
    std::vector<std::string>* calls_;
};

TEST(ValueStoreManager, AsksItsFactoriesInOrderUntilOneServes) {
    std::vector<std::string> calls;
    const P<CValueStoreManager> manager = newObject<CValueStoreManager>();
    const P<CTestFactory> a = newObject<CTestFactory>("a", "x", &calls);
    const P<CTestFactory> b = newObject<CTestFactory>("b", "y", &calls);
    manager->registerFactory(a.get());
    manager->registerFactory(b.get());
    // Makes the order a, b, a: a duplicate registration is kept as an entry of its own.
    manager->registerFactory(a.get());

    // Each row gives a URI, the factory expected to serve it and the names asked on the way. For
    // "y:one" factory a declines and b serves, so the second a is not reached and the list is a,
    // b.
    const struct {
        const char* uri;
        const char* servedBy;
        std::vector<std::string> asked;
    } cases[] = {
        {"x:one", "a", {"a"}},
        {"y:one", "b", {"a", "b"}},
        {"z:one", nullptr, {"a", "b", "a"}},  // registered twice, asked twice
        {"none", nullptr, {"a", "b", "a"}},
    };
    for (const auto& [text, servedBy, asked] : cases) {
        calls.clear();
        const P<IValueStore> store = manager->createValueStore(CURI(text).clone().get(), 3);
        EXPECT_EQ(calls, asked) << text;
        if (!servedBy) {
            EXPECT_FALSE(store) << text;
        } else {
            // Compares with the very store the factory kept, so the manager must pass the
            // factory's result on and not build another.
            EXPECT_EQ(store, (*servedBy == 'a' ? a : b)->served) << text;
            EXPECT_EQ(store->getAccessFlags(), 3);
        }
    }

    // Leaves b, a: "x:one" is now declined by b first and then served by the remaining a.
    manager->unregisterFactory(a.get());  // the first registration only
    calls.clear();
    EXPECT_TRUE(manager->createValueStore(CURI("x:one").clone().get(), 1));
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
    manager->unregisterFactory(a.get());
    manager->unregisterFactory(a.get());  // nothing left to remove
    // Only b is still registered, and it declines the scheme "x".
    EXPECT_FALSE(manager->createValueStore(CURI("x:one").clone().get(), 1));
}

TEST(ValueStoreManager, AFactorysErrorPassesAndReleasesTheManager) {
    std::vector<std::string> calls;
    const P<CValueStoreManager> manager = newObject<CValueStoreManager>();
    // No variable holds these factories, so the registration itself has to keep them alive.
    manager->registerFactory(newObject<CTestFactory>("a", "x", &calls).get());
    manager->registerFactory(newObject<CTestFactory>("b", "throw", &calls).get());
    EXPECT_THROW(manager->createValueStore(CURI("throw:it").clone().get(), 1), CError);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));

    // Another thread gets through: the lock went with the error.
    auto other = std::async(std::launch::async, [&] {
        // Factory a serves "x:it", so this request ends before the throwing factory. The thread
        // also appends to the call list, which is why the list is compared before the thread
        // starts.
        return manager->createValueStore(CURI("x:it").clone().get(), 1) != nullptr;
    });
    ASSERT_EQ(other.wait_for(std::chrono::seconds(120)), std::future_status::ready);  // a held lock: never
    EXPECT_TRUE(other.get());
}

TEST(ValueStoreManager, TheProcessManagerServesTheRegistryXmlAndJsonFiles) {
    const test::ScratchStoreFile upper("routing", ".XML");
    const test::ScratchStoreFile json("routing", ".json");
    const test::ScratchStoreFile ini("routing", ".ini");
    const test::ScratchRegistryKey key("vora-stores-routing");
    const P<IValueStoreManager>& manager = IValueStoreManager::get();
    ASSERT_EQ(manager, IValueStoreManager::get());

    // Names the kind of store the manager picks for a URI, or "none" when it returns null.
    const auto kindOf = [&](IURI* uri) -> std::string {
        const P<IValueStore> store = manager->createValueStore(uri, IValueStore::accessRead);
        if (!store) return "none";
        if (dynamic_cast<CXmlValueStore*>(store.get())) return "xml";
        if (dynamic_cast<win32::CRegistryValueStore*>(store.get())) return "registry";
        if (dynamic_cast<CJsonValueStore*>(store.get())) return "json";
        return "other";
    };
    EXPECT_EQ(kindOf(upper.uri().get()), "xml");
    EXPECT_EQ(kindOf(key.uri().get()), "registry");
    // The upper-case scheme is recognised like the lower-case one, just as ".XML" is above.
    EXPECT_EQ(kindOf(CURI("REGISTRY:HKEY_CURRENT_USER/Software").clone().get()), "registry");
    EXPECT_EQ(kindOf(ini.uri().get()), "none");
    EXPECT_EQ(kindOf(CURI("routing.xml").clone().get()), "none") << "no scheme";
    EXPECT_EQ(kindOf(CURI("http://host/routing.xml").clone().get()), "none");
    EXPECT_EQ(kindOf(json.uri().get()), "json");
    EXPECT_FALSE(upper.exists()) << "the factories only create";
    EXPECT_FALSE(key.exists());

    // A manager created directly has just the factories given to it, so the XML store comes and
    // goes with this one registration.
    const P<CValueStoreManager> own = newObject<CValueStoreManager>();
    const P<IValueStoreFactory> xml = newObject<CXmlValueStoreFactory>();
    own->registerFactory(xml.get());
    EXPECT_TRUE(own->createValueStore(upper.uri().get(), 1));
    EXPECT_FALSE(xml->createValueStore(key.uri().get(), 1));
    own->unregisterFactory(xml.get());
    EXPECT_FALSE(own->createValueStore(upper.uri().get(), 1));
}

}  // namespace
}  // namespace vora
