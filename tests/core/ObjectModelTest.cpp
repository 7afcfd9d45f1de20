/*
 * Exercises reference counting, the owning pointer P, the optionally owning PFrail, interface
 * queries and the default text of objects. Small CObject subclasses report back through pointers
 * to locals of the test: a destruction counter, or a flag telling whether a late reference was
 * refused. Several tests use an inner scope, because its end is what drops the references being
 * counted.
 */
#include <gtest/gtest.h>

#include "support/textSupport.h"
#include "vora/core/CObject.h"
#include "vora/core/IComparable.h"
#include "vora/core/P.h"
#include "vora/core/errors.h"
#include "vora/core/queryInterface.h"

namespace vora {
namespace {

class IProbe : public virtual IBase {
public:
    virtual int answer() const = 0;
};

// CProbe does not implement this, so asking a probe for it must give null.
class IOther : public virtual IBase {};

/// Counts its destructions and exposes its reference count.
class CProbe : public CObject, public virtual IProbe {
public:
    explicit CProbe(int* destroyed) : destroyed_(destroyed) {}
    ~CProbe() override {
        // References taken and dropped by the destructor itself must not destroy the object again.
        addRef();
        release();
        ++*destroyed_;
    }
    int answer() const override { return 42; }
    int count() const { return count_.load(); }

private:
    // Not owned. The tests declare the int before the pointer to the probe, so it still exists
    // when the destructor writes to it.
    int* destroyed_;
};

/// A cast hook that refuses, or redirects to another object.
class CHooked : public CObject, public virtual IOther {
public:
    explicit CHooked(IBase* redirect) : redirect_(redirect) {}
    // Gives the same answer whatever type is asked for: false refuses the cast, true with a
    // redirect sends the query on to that object. The alternatives are left unset.
    bool getCastDelegates(const std::type_info&, IBase** redirect, CastAlternative**) const override {
        if (!redirect_) return false;
        *redirect = redirect_;
        return true;
    }

private:
    // A plain pointer that holds no reference, so the target must outlive this object.
    IBase* redirect_;
};

TEST(ObjectModel, CountsReferencesAndDestroysOnce) {
    int destroyed = 0;
    {
        P<CProbe> probe = newObject<CProbe>(&destroyed);
        EXPECT_EQ(probe->count(), 1);
        P<CProbe> copy = probe;
        EXPECT_EQ(probe->count(), 2);
        copy = probe;  // self-assignment through another variable changes nothing
        probe = probe;
        EXPECT_EQ(probe->count(), 2);
        // Moving hands the existing reference to the interface pointer: the count stays 2 and the
        // source is left null.
        P<IProbe> asInterface = std::move(copy);
        EXPECT_EQ(probe->count(), 2);
        EXPECT_FALSE(copy);
    }
    EXPECT_EQ(destroyed, 1);
}

/// Records whether a reference could still be taken while it is being destroyed.
class CDying : public CObject {
public:
    explicit CDying(bool* refused) : refused_(refused) {}
    // By now the count has reached zero, so tryAddRef must fail; a success would hand out a
    // pointer to an object that is about to vanish.
    ~CDying() override { *refused_ = !tryAddRef(); }

private:
    bool* refused_;
};

TEST(ObjectModel, NoReferenceIsTakenOnceTheLastHasGone) {
    bool refused = false;
    P<CDying> dying = newObject<CDying>(&refused);
    ASSERT_TRUE(dying->tryAddRef());
    // Gives back the reference just taken, so that the reset below drops the last one.
    dying->release();
    dying.reset();
    EXPECT_TRUE(refused);
}

TEST(ObjectModel, FrailPointersOwnOnlyWhenAsked) {
    int destroyed = 0;
    P<CProbe> probe = newObject<CProbe>(&destroyed);
    {
        PFrail<CProbe> borrowed(probe.get());
        PFrail<CProbe> copied = borrowed;
        EXPECT_EQ(probe->count(), 1);
        copied.reset();
        EXPECT_EQ(probe->count(), 1);
        // The flag makes this pointer take a reference, and its copy takes another: 1 + 1 + 1 = 3.
        // The borrowed pointer adds none and so must release none when the scope ends.
        PFrail<CProbe> owning(probe.get(), true);
        PFrail<CProbe> ownedCopy = owning;
        EXPECT_EQ(probe->count(), 3);
    }
    EXPECT_EQ(probe->count(), 1);
    EXPECT_EQ(destroyed, 0);
    PFrail<CProbe> empty;
    EXPECT_TRUE(empty.isOwned());
    EXPECT_EQ(empty.get(), nullptr);
}

TEST(ObjectModel, QueryInterfaceFindsTheSameObject) {
    int destroyed = 0;
    P<CProbe> probe = newObject<CProbe>(&destroyed);
    IBase* base = probe.get();
    EXPECT_EQ(queryInterface<IProbe>(static_cast<IBase*>(nullptr)), nullptr);
    EXPECT_EQ(queryInterface<IOther>(base), nullptr);
    IProbe* asProbe = queryInterface<IProbe>(base);
    ASSERT_NE(asProbe, nullptr);
    EXPECT_EQ(asProbe->answer(), 42);
    EXPECT_EQ(dynamic_cast<CProbe*>(asProbe), probe.get());
    EXPECT_EQ(queryInterface<IBase>(base), base);
}

TEST(ObjectModel, QueryInterfaceHonoursTheCastHook) {
    int destroyed = 0;
    P<CProbe> target = newObject<CProbe>(&destroyed);
    P<CHooked> redirecting = newObject<CHooked>(target.get());
    P<CHooked> refusing = newObject<CHooked>(nullptr);
    // CHooked has no IProbe of its own; the answer comes from the redirect.
    EXPECT_EQ(queryInterface<IProbe>(redirecting.get()), target.get());
    // Passing false bypasses the hook, so the object's own IOther is found.
    EXPECT_EQ(queryInterface<IOther>(redirecting.get(), false), redirecting.get());
    // The class does implement IOther, but the hook's refusal wins.
    EXPECT_EQ(queryInterface<IOther>(refusing.get()), nullptr);
    EXPECT_EQ(queryInterfaceOrThrow(redirecting.get()), static_cast<IBase*>(target.get()));
    EXPECT_EQ(queryInterfaceOrThrow(nullptr), nullptr);
    EXPECT_THROW(queryInterfaceOrThrow(refusing.get()), CCastError);
}

TEST(ObjectModel, DefaultTextNamesTheClass) {
    int destroyed = 0;
    P<CProbe> probe = newObject<CProbe>(&destroyed);
    const IBase* asBase = probe.get();
    EXPECT_EQ(test::toUtf8(asBase->toString()), "class vora::(anonymous namespace)::CProbe object");
    EXPECT_EQ(test::toUtf8(newObject<CObject>()->toString()), "class vora::CObject object");
}

}  // namespace
}  // namespace vora
