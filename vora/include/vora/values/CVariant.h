#pragma once

#include <cstdint>
#include <utility>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/text/String.h"
#include "vora/values/IVariant.h"

// The scalar variants and null. Each holds its value from construction on and never changes, so
// any number of threads may read one.
namespace vora {

/// The base of the scalar variants: one value of type T.
template <class T>
class CVariant : public CObject, public virtual IVariant {
public:
    explicit CVariant(T value) : value_(std::move(value)) {}

    virtual T get() const { return value_; }

private:
    T value_;
};

/// A text; the null string and the empty string are both possible values.
class CVariantString final : public CVariant<String> {
public:
    using CVariant::CVariant;
    String toValueString() const override { return get(); }
    P<IVariant> clone() const override { return newObject<CVariantString>(get()); }
};

/// "true" or "false".
class CVariantBoolean final : public CVariant<bool> {
public:
    using CVariant::CVariant;
    String toValueString() const override;
    P<IVariant> clone() const override { return newObject<CVariantBoolean>(get()); }
};

/// A double, shown with "%g" in the current locale.
class CVariantDouble final : public CVariant<double> {
public:
    using CVariant::CVariant;
    String toValueString() const override;
    P<IVariant> clone() const override { return newObject<CVariantDouble>(get()); }
};

/// A signed 64-bit integer, shown in decimal; 32-bit integers are stored in it too.
class CVariantInt64 final : public CVariant<std::int64_t> {
public:
    using CVariant::CVariant;
    String toValueString() const override;
    P<IVariant> clone() const override { return newObject<CVariantInt64>(get()); }
};

/// A 32-bit integer. The library makes none; readers of variant trees test for it.
class CVariantInt32 final : public CVariant<std::int32_t> {
public:
    using CVariant::CVariant;
    String toValueString() const override;
    P<IVariant> clone() const override { return newObject<CVariantInt32>(get()); }
};

/// An unsigned 64-bit integer. The library makes none; readers of variant trees test for it.
class CVariantUInt64 final : public CVariant<std::uint64_t> {
public:
    using CVariant::CVariant;
    String toValueString() const override;
    P<IVariant> clone() const override { return newObject<CVariantUInt64>(get()); }
};

/// The JSON value null, shown as "null".
class CVariantNull final : public CObject, public virtual IVariant {
public:
    String toValueString() const override;
    P<IVariant> clone() const override { return newObject<CVariantNull>(); }
};

}  // namespace vora
