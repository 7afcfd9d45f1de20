#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

#include "vora/core/CObject.h"
#include "vora/core/IMutex.h"
#include "vora/core/P.h"

namespace vora {

/// Thrown by a request for a singleton when the registry cannot serve: the library is being
/// unloaded, or the registry could not be built. It carries no library String, since making one
/// needs the registry.
class CRegistryUnavailableError : public std::logic_error {
public:
    CRegistryUnavailableError();
};

/// The process-wide registry of singleton services, keyed by the address of a static byte that
/// belongs to each service's accessor. A service is created on its first request by the creator
/// that the requester names, held until the library unloads, and destroyed then in the reverse
/// order of creation. A creator may request other services; those are created, and later
/// destroyed, before the one that asked for them.
///
/// Any thread may request services. Creations are serialised by a re-entrant creation lock held
/// while a creator runs; lookups of existing services take only the map lock.
class CGlobalObjFactory final : public CObject {
public:
    /// Keeps one service alive in a cell whose address never changes while the holder exists.
    class IPtrHolder {
    public:
        virtual ~IPtrHolder() = default;
        virtual void destroy() noexcept { delete this; }
        /// The address of the held P.
        virtual void* get() noexcept = 0;
    };

    template <class T>
    class CPtrHolderImpl final : public IPtrHolder {
    public:
        explicit CPtrHolderImpl(P<T>&& object) : cell_(std::make_unique<P<T>>(std::move(object))) {}
        void* get() noexcept override { return cell_.get(); }

    private:
        std::unique_ptr<P<T>> cell_;
    };

    template <class T>
    using Creator = P<T>& (*)(P<T>&);

    /// The registry, built on the first call. Throws CRegistryUnavailableError once unloading has
    /// begun or when building it failed.
    static P<CGlobalObjFactory> instance();
    /// Whether the registry is built and unloading has not begun. Accessors use it to serve a cell
    /// they have found before without taking the registry's locks again.
    static bool isServing() noexcept;

    /// The cell of the service registered under key, created with creator on the first request.
    /// A creator that throws leaves no entry; the next request calls it again.
    template <class T>
    P<T>& getObject(const void* key, Creator<T> creator) {
        const HolderMaker<T> maker(creator);
        return *static_cast<P<T>*>(getCell(key, maker));
    }

    ~CGlobalObjFactory() override;

private:
    struct IHolderMaker {
        virtual std::unique_ptr<IPtrHolder> make() const = 0;

    protected:
        ~IHolderMaker() = default;
    };

    template <class T>
    struct HolderMaker final : IHolderMaker {
        explicit HolderMaker(Creator<T> creator) : creator_(creator) {}
        std::unique_ptr<IPtrHolder> make() const override {
            P<T> object;
            creator_(object);
            return std::make_unique<CPtrHolderImpl<T>>(std::move(object));
        }
        Creator<T> creator_;
    };

    CGlobalObjFactory();
    void* getCell(const void* key, const IHolderMaker& maker);
    IPtrHolder* find(std::uintptr_t key) const;

    std::map<std::uintptr_t, IPtrHolder*> map_;
    std::deque<std::unique_ptr<IPtrHolder>> creationList_;
    P<IMutexFactory> mutexFactory_;
    P<IMutex> creationLock_;
    P<IMutex> mapLock_;
};

/// The creator of a service that is one new object of class C, made without arguments.
template <class T, class C>
P<T>& createInstance(P<T>& object) {
    object = newObject<C>();
    return object;
}

/// The accessor of one singleton: the service registered for (T, creator). Each instance owns its
/// key byte, so one accessor means one service.
template <class T, CGlobalObjFactory::Creator<T> creator>
P<T>& globalObject() {
    static const char key = 0;
    // A cell's address is fixed until the registry is destroyed, so once found it is kept.
    static std::atomic<P<T>*> found{nullptr};
    if (P<T>* cell = found.load(std::memory_order_acquire); cell && CGlobalObjFactory::isServing())
        return *cell;
    P<CGlobalObjFactory> registry = CGlobalObjFactory::instance();
    P<T>& cell = registry->getObject<T>(&key, creator);
    found.store(&cell, std::memory_order_release);
    return cell;
}

}  // namespace vora
