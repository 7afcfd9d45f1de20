#pragma once

#include <concepts>
#include <cstddef>
#include <utility>

namespace vora {

/// A pointer to U that converts to a pointer to T.
template <class U, class T>
concept PointerConvertibleTo = std::convertible_to<U*, T*>;

/// Marks the construction of a P that takes over a reference the caller already owns.
struct AdoptReference {
    explicit AdoptReference() = default;
};
inline constexpr AdoptReference adoptReference{};

/// An owning pointer to a reference-counted object: it holds one reference for as long as it
/// points at the object. Made from a plain pointer it adds a reference; made with adoptReference it
/// takes over the caller's. A P is not synchronised: one variable must not be written by two
/// threads at once, though different P of one object may live on different threads.
template <class T>
class P {
public:
    P() noexcept = default;
    P(std::nullptr_t) noexcept {}
    P(T* object) noexcept : object_(object) {
        if (object_) object_->addRef();
    }
    P(T* object, AdoptReference) noexcept : object_(object) {}
    P(const P& other) noexcept : P(other.object_) {}
    P(P&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <PointerConvertibleTo<T> U>
    P(const P<U>& other)
    noexcept : P(other.get()) {}
    template <PointerConvertibleTo<T> U>
    P(P<U>&& other)
    noexcept : object_(other.detach()) {}
    ~P() {
        if (object_) object_->release();
    }

    /// Takes the new reference before dropping the old one, so assigning a pointer to itself or to
    /// an object that only the old target keeps alive is safe.
    P& operator=(const P& other) noexcept {
        P(other).swap(*this);
        return *this;
    }
    P& operator=(P&& other) noexcept {
        P(std::move(other)).swap(*this);
        return *this;
    }
    P& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }

    /// The plain pointer, without a new reference.
    T* get() const noexcept { return object_; }
    T* operator->() const noexcept { return object_; }
    T& operator*() const noexcept { return *object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }

    void reset() noexcept { P().swap(*this); }
    /// Gives up the reference without releasing it; the caller now owns it.
    [[nodiscard]] T* detach() noexcept { return std::exchange(object_, nullptr); }
    void swap(P& other) noexcept { std::swap(object_, other.object_); }

    template <class U>
    bool operator==(const P<U>& other) const noexcept {
        return object_ == other.get();
    }
    bool operator==(std::nullptr_t) const noexcept { return object_ == nullptr; }

private:
    T* object_ = nullptr;
};

/// The form of P for objects that are only read.
template <class T>
using PC = P<const T>;

/// A pointer with a flag that says whether it owns a reference: listener lists and optional object
/// arguments hold objects that the holder may or may not keep alive. Made from a plain pointer it
/// does not own; reset releases only an owned object.
template <class T>
class PFrail {
public:
    PFrail() noexcept = default;
    PFrail(std::nullptr_t) noexcept {}
    PFrail(T* object) noexcept : object_(object), owned_(false) {}
    /// With owned true a reference is taken.
    PFrail(T* object, bool owned) noexcept : object_(object), owned_(owned) {
        if (owned_ && object_) object_->addRef();
    }
    PFrail(const PFrail& other) noexcept : PFrail(other.object_, other.owned_) {}
    PFrail(PFrail&& other) noexcept
        : object_(std::exchange(other.object_, nullptr)), owned_(std::exchange(other.owned_, true)) {}
    ~PFrail() { reset(); }

    PFrail& operator=(const PFrail& other) noexcept {
        PFrail(other).swap(*this);
        return *this;
    }
    PFrail& operator=(PFrail&& other) noexcept {
        PFrail(std::move(other)).swap(*this);
        return *this;
    }

    T* get() const noexcept { return object_; }
    T* operator->() const noexcept { return object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }
    bool isOwned() const noexcept { return owned_; }

    /// Releases the object only when owned, then holds nothing.
    void reset() noexcept {
        if (owned_ && object_) object_->release();
        object_ = nullptr;
        owned_ = true;
    }
    void swap(PFrail& other) noexcept {
        std::swap(object_, other.object_);
        std::swap(owned_, other.owned_);
    }

private:
    T* object_ = nullptr;
    bool owned_ = true;
};

/// Makes an object on the heap and hands its initial reference to the returned pointer.
template <class T, class... Args>
P<T> newObject(Args&&... args) {
    return P<T>(new T(std::forward<Args>(args)...), adoptReference);
}

}  // namespace vora
