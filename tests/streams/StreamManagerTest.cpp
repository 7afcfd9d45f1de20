/*
 * Checks how a stream manager passes a request for a URI to its registered factories, one after
 * the other, until one returns a stream. Test factories serve a single scheme and append a line
 * for every request to a shared list, so a test can compare who was asked, in which order and with
 * which arguments. The stream they return holds the factory's name, which tells who served it. The
 * try forms give null when no factory serves the URI, and the open forms throw instead. The last
 * tests call back into the manager from a running factory and let a factory fail.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "vora/core/errors.h"
#include "vora/streams/CMemoryIOStream.h"
#include "vora/streams/CStreamManager.h"
#include "vora/uri/CURI.h"

namespace vora {
namespace {

using Calls = std::vector<std::string>;

/// Serves the URIs of one scheme with memory streams that hold the factory's name, and records
/// every request it is asked, served or not, as "name form shareMode creation deleteOnClose".
class CTestFactory : public CObject, public virtual IStreamFactory {
public:
    // The list is borrowed, not owned, and has to outlive the factory. Several factories may share
    // one list, which is how their relative order becomes visible.
    CTestFactory(std::string name, const char* scheme, Calls* calls)
        : name_(std::move(name)), scheme_(scheme), calls_(calls) {}

    // The input forms have no creation or delete flag, so their records show the default of -1 and
    // no "delete", as in "mem in 1 -1".
    P<IInStream> tryOpenInStream(IURI* uri, int share) override { return serve(uri, "in", share); }
    P<IResetableInStream> tryOpenResetableInStream(IURI* uri, int share) override {
        return serve(uri, "resetableIn", share);
    }
    P<ISeekableInStream> tryOpenSeekableInStream(IURI* uri, int share) override {
        return serve(uri, "seekableIn", share);
    }
    P<IOutStream> tryOpenOutStream(IURI* uri, int share, int creation, bool deleteOnClose) override {
        return serve(uri, "out", share, creation, deleteOnClose);
    }
    P<IResetableOutStream> tryOpenResetableOutStream(IURI* uri, int share, int creation,
                                                     bool deleteOnClose) override {
        return serve(uri, "resetableOut", share, creation, deleteOnClose);
    }
    P<ISeekableOutStream> tryOpenSeekableOutStream(IURI* uri, int share, int creation,
                                                   bool deleteOnClose) override {
        return serve(uri, "seekableOut", share, creation, deleteOnClose);
    }
    P<IIOStream> tryOpenIOStream(IURI* uri, int share, int creation, bool deleteOnClose) override {
        return serve(uri, "io", share, creation, deleteOnClose);
    }
    P<IResetableIOStream> tryOpenResetableIOStream(IURI* uri, int share, int creation,
                                                   bool deleteOnClose) override {
        return serve(uri, "resetableIO", share, creation, deleteOnClose);
    }
    P<ISeekableIOStream> tryOpenSeekableIOStream(IURI* uri, int share, int creation,
                                                 bool deleteOnClose) override {
        return serve(uri, "seekableIO", share, creation, deleteOnClose);
    }

    /// Runs inside every request, before the factory decides.
    std::function<void()> hook;

private:
    P<CMemoryIOStream> serve(IURI* uri, const char* form, int share, int creation = -1,
                             bool deleteOnClose = false) {
        // Recorded before the hook runs. A request made from within the hook therefore stands
        // after the one that caused it, and a hook that throws still leaves its record.
        calls_->push_back(name_ + " " + form + " " + std::to_string(share) + " " + std::to_string(creation) +
                          (deleteOnClose ? " delete" : ""));
        if (hook) hook();
        // Reads members after the hook, which may have unregistered this factory. The object must
        // therefore stay alive until the request returns, even if the manager held the last
        // reference.
        if (!uri->isScheme(scheme_)) return nullptr;
        const P<CMemoryIOStream> stream = newObject<CMemoryIOStream>(nullptr, uri);
        stream->write(name_.data(), static_cast<int>(name_.size()));
        // The write left the position at the end, where a reader would find nothing.
        stream->seek(0);
        return stream;
    }

    std::string name_;
    String scheme_;
    Calls* calls_;
};

/// The name of the factory that served, read from the stream it gave.
std::string servedBy(IInStream* stream) {
    if (!stream) return "";
    // Sixteen bytes are enough for the names used here; a longer name would come back cut. The
    // read moves the stream, so a second call on the same stream would give an empty name.
    std::string name(16, '\0');
    name.resize(static_cast<std::size_t>(stream->read(name.data(), 16)));
    return name;
}

/// Each of the nine try forms and its open form, with one set of arguments.
struct Form {
    const char* name;
    // Results are converted to P<IBase> so that nine different stream types fit one signature. The
    // tests need no more than whether a stream came back.
    std::function<P<IBase>(IStreamFactory&, IURI*)> tryOpen;
    std::function<P<IBase>(IStreamFactory&, IURI*)> open;
};

// The argument sets differ by group, so that a mixed-up or dropped argument shows in the record: 1
// for input, 0, 2 and false for output, 2, 3 and true for both ways.
const Form forms[] = {
    {"in", [](IStreamFactory& f, IURI* u) { return P<IBase>(f.tryOpenInStream(u, 1)); },
     [](IStreamFactory& f, IURI* u) { return P<IBase>(f.openInStream(u, 1)); }},
    {"resetableIn", [](IStreamFactory& f, IURI* u) { return P<IBase>(f.tryOpenResetableInStream(u, 1)); },
     [](IStreamFactory& f, IURI* u) { return P<IBase>(f.openResetableInStream(u, 1)); }},
    {"seekableIn", [](IStreamFactory& f, IURI* u) { return P<IBase>(f.tryOpenSeekableInStream(u, 1)); },
     [](IStreamFactory& f, IURI* u) { return P<IBase>(f.openSeekableInStream(u, 1)); }},
    {"out", [](IStreamFactory& f, IURI* u) { return P<IBase>(f.tryOpenOutStream(u, 0, 2, false)); },
     [](IStreamFactory& f, IURI* u) { return P<IBase>(f.openOutStream(u, 0, 2, false)); }},
    {"resetableOut",
     [](IStreamFactory& f, IURI* u) { return P<IBase>(f.tryOpenResetableOutStream(u, 0, 2, false)); },
     [](IStreamFactory& f, IURI* u) { return P<IBase>(f.openResetableOutStream(u, 0, 2, false)); }},
    {"seekableOut",
     [](IStreamFactory& f, IURI* u) { return P<IBase>(f.tryOpenSeekableOutStream(u, 0, 2, false)); },
     [](IStreamFactory& f, IURI* u) { return P<IBase>(f.openSeekableOutStream(u, 0, 2, false)); }},
    {"io", [](IStreamFactory& f, IURI* u) { return P<IBase>(f.tryOpenIOStream(u, 2, 3, true)); },
     [](IStreamFactory& f, IURI* u) { return P<IBase>(f.openIOStream(u, 2, 3, true)); }},
    {"resetableIO",
     [](IStreamFactory& f, IURI* u) { return P<IBase>(f.tryOpenResetableIOStream(u, 2, 3, true)); },
     [](IStreamFactory& f, IURI* u) { return P<IBase>(f.openResetableIOStream(u, 2, 3, true)); }},
    {"seekableIO",
     [](IStreamFactory& f, IURI* u) { return P<IBase>(f.tryOpenSeekableIOStream(u, 2, 3, true)); },
     [](IStreamFactory& f, IURI* u) { return P<IBase>(f.openSeekableIOStream(u, 2, 3, true)); }},
};

TEST(StreamManager, EveryFormAsksTheFactoriesWithTheArgumentsUnchanged) {
    Calls calls;
    const P<CStreamManager> manager = newObject<CStreamManager>();
    const P<CTestFactory> factory = newObject<CTestFactory>("mem", "mem", &calls);
    manager->addFactory(factory.get());
    const P<CURI> served = newObject<CURI>("mem:/a");
    const P<CURI> unserved = newObject<CURI>("other:/a");
    // Matched to the forms by index, so the two tables have to keep the same order and length.
    const char* const expected[] = {
        "mem in 1 -1",       "mem resetableIn 1 -1",       "mem seekableIn 1 -1",
        "mem out 0 2",       "mem resetableOut 0 2",       "mem seekableOut 0 2",
        "mem io 2 3 delete", "mem resetableIO 2 3 delete", "mem seekableIO 2 3 delete"};
    for (std::size_t k = 0; k < std::size(forms); ++k) {
        const Form& form = forms[k];
        // Starts every form with an empty list, because the comparison below covers the whole
        // list.
        calls.clear();
        EXPECT_TRUE(form.tryOpen(*manager, served.get())) << form.name;
        EXPECT_TRUE(form.open(*manager, served.get())) << form.name;
        EXPECT_FALSE(form.tryOpen(*manager, unserved.get())) << form.name;
        EXPECT_THROW(form.open(*manager, unserved.get()), CFileNotFoundError) << form.name;
        // Four requests leave four equal records: try and open, for the served and the unserved
        // URI. An open form thus asks the factory once, with the same arguments as its try form,
        // and does not ask again before it throws.
        EXPECT_EQ(calls, Calls(4, expected[k])) << form.name;
    }
}

TEST(StreamManager, AnEmptyManagerServesNothing) {
    const P<CStreamManager> manager = newObject<CStreamManager>();
    Calls calls;
    const P<CTestFactory> factory = newObject<CTestFactory>("mem", "mem", &calls);
    // Registered and removed again, so the manager is empty through removal. The URI has the
    // scheme this factory would serve, and the empty list at the end proves it was not asked.
    manager->addFactory(factory.get());
    manager->removeFactory(factory.get());
    const P<CURI> uri = newObject<CURI>("mem:/a");
    for (const Form& form : forms) {
        EXPECT_FALSE(form.tryOpen(*manager, uri.get())) << form.name;
        EXPECT_THROW(form.open(*manager, uri.get()), CFileNotFoundError) << form.name;
    }
    EXPECT_TRUE(calls.empty());
}

TEST(StreamManager, AsksTheFactoriesInTheOrderOfRegistration) {
    Calls calls;
    const P<CStreamManager> manager = newObject<CStreamManager>();
    const P<CTestFactory> first = newObject<CTestFactory>("first", "mem", &calls);
    const P<CTestFactory> second = newObject<CTestFactory>("second", "mem", &calls);
    const P<CTestFactory> twice = newObject<CTestFactory>("twice", "other", &calls);
    manager->addFactory(twice.get());
    manager->addFactory(first.get());
    // The same factory a second time, behind "first". A registration is an entry in the list, so a
    // factory registered twice may be asked twice.
    manager->addFactory(twice.get());
    manager->addFactory(second.get());
    const P<CURI> uri = newObject<CURI>("mem:/a");

    EXPECT_EQ(servedBy(manager->tryOpenInStream(uri.get(), 1).get()), "first");
    // "twice" declines the scheme and "first" serves it, which ends the search: neither the second
    // entry of "twice" nor "second" is asked.
    EXPECT_EQ(calls, (Calls{"twice in 1 -1", "first in 1 -1"}));

    manager->removeFactory(first.get());
    manager->removeFactory(first.get());  // no longer registered: nothing happens
    calls.clear();
    EXPECT_EQ(servedBy(manager->tryOpenInStream(uri.get(), 1).get()), "second");
    // With "first" gone, both entries of "twice" are asked and decline before "second" serves.
    EXPECT_EQ(calls, (Calls{"twice in 1 -1", "twice in 1 -1", "second in 1 -1"}));

    manager->removeFactory(twice.get());  // only its first registration
    calls.clear();
    manager->tryOpenInStream(uri.get(), 1);
    // One entry of "twice" is left, so removal takes out a single registration and not the factory
    // as a whole.
    EXPECT_EQ(calls, (Calls{"twice in 1 -1", "second in 1 -1"}));
}

TEST(StreamManager, AFactoryMayUseTheManagerWhileItIsAsked) {
    Calls calls;
    const P<CStreamManager> manager = newObject<CStreamManager>();
    const P<CTestFactory> serving = newObject<CTestFactory>("mem", "mem", &calls);
    // A plain pointer, so that it does not count as a reference. It may be used as long as the
    // manager or a running request holds the factory.
    CTestFactory* redirecting = nullptr;
    {
        // Held by the manager alone, so that unregistering itself drops its last reference.
        const P<CTestFactory> factory = newObject<CTestFactory>("redirect", "none", &calls);
        redirecting = factory.get();
        manager->addFactory(redirecting);
    }
    manager->addFactory(serving.get());
    const P<CURI> uri = newObject<CURI>("mem:/a");
    P<IInStream> inner;
    bool entered = false;
    redirecting->hook = [&] {
        // The open call below asks this factory again and so runs the hook again. Without the flag
        // that would repeat without end; with it the inner run returns and the factory declines as
        // usual.
        if (std::exchange(entered, true)) return;
        // Share mode 0 tells the inner request from the outer one, which uses 1, in the records.
        inner = manager->openInStream(uri.get(), 0);  // the same thread takes the lock again
        manager->removeFactory(redirecting);          // and may unregister the factory that runs
    };
    // The outer request must go on after its current factory has left the list, and still reach
    // the next one.
    EXPECT_EQ(servedBy(manager->tryOpenInStream(uri.get(), 1).get()), "mem");
    EXPECT_EQ(servedBy(inner.get()), "mem");
    // Outer request to "redirect", inner request to "redirect" and then "mem", and last the outer
    // request going on to "mem". That factory is neither skipped nor asked twice by the outer
    // request, although the list became shorter in the middle of it.
    EXPECT_EQ(calls, (Calls{"redirect in 1 -1", "redirect in 0 -1", "mem in 0 -1", "mem in 1 -1"}));
    calls.clear();
    manager->tryOpenInStream(uri.get(), 1);
    // The removal made from within the hook holds for later requests.
    EXPECT_EQ(calls, (Calls{"mem in 1 -1"}));
}

TEST(StreamManager, AnErrorOfAFactoryEndsTheRequest) {
    Calls calls;
    const P<CStreamManager> manager = newObject<CStreamManager>();
    const P<CTestFactory> failing = newObject<CTestFactory>("failing", "none", &calls);
    const P<CTestFactory> serving = newObject<CTestFactory>("mem", "mem", &calls);
    // The factory's scheme does not match, so without the hook it would decline and "mem" would
    // serve the request.
    failing->hook = [] { throw CStreamClosedError(); };
    manager->addFactory(failing.get());
    manager->addFactory(serving.get());
    const P<CURI> uri = newObject<CURI>("mem:/a");
    // The error comes through the open form as it was thrown, not turned into CFileNotFoundError.
    EXPECT_THROW(manager->openInStream(uri.get(), 1), CStreamClosedError);
    // No record of "mem": an error ends the search, unlike a null result, which passes the request
    // on to the next factory.
    EXPECT_EQ(calls, (Calls{"failing in 1 -1"}));
}

}  // namespace
}  // namespace vora
