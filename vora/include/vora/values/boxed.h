#pragma once

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/core/IBase.h"
#include "vora/text/String.h"

// The boxed scalars that value lists store for plain numbers, and the functions that read a number
// out of any object. Boxed scalars have no order: sorting an array of them raises CCastError. A
// box is shared wherever it is stored, so set on it is seen by every holder. No lock.
namespace vora {

class IInt : public virtual IBase {
public:
    virtual void set(int value) = 0;
    virtual int get() const = 0;
};

class IInt64 : public virtual IBase {
public:
    virtual void set(std::int64_t value) = 0;
    virtual std::int64_t get() const = 0;
};

class IFloat : public virtual IBase {
public:
    virtual void set(float value) = 0;
    virtual float get() const = 0;
};

class IDouble : public virtual IBase {
public:
    virtual void set(double value) = 0;
    virtual double get() const = 0;
};

class IBool : public virtual IBase {
public:
    virtual void set(bool value) = 0;
    virtual bool get() const = 0;
};

/// One box over a value of type V behind the interface I: the shared body of the five boxes below,
/// which are classes of their own so that text forms and messages name them ("class vora::CInt
/// object").
template <class I, class V>
class TBoxed : public CObject, public virtual I {
public:
    explicit TBoxed(V value) : value_(value) {}
    void set(V value) override { value_ = value; }
    V get() const override { return value_; }

private:
    V value_;
};

class CInt final : public TBoxed<IInt, int> {
public:
    using TBoxed::TBoxed;
};

class CInt64 final : public TBoxed<IInt64, std::int64_t> {
public:
    using TBoxed::TBoxed;
};

class CFloat final : public TBoxed<IFloat, float> {
public:
    using TBoxed::TBoxed;
};

class CDouble final : public TBoxed<IDouble, double> {
public:
    using TBoxed::TBoxed;
};

class CBool final : public TBoxed<IBool, bool> {
public:
    using TBoxed::TBoxed;
};

// Each conversion asks the object (redirects followed) for the interfaces in the order given and
// converts the first it finds; a null object, or one with none of them, gives the default. A bool
// is never read as a number nor a number as a bool. Floating values are cut toward zero when read
// as integers; one outside the integer's range gives the integer's nearest bound (NaN gives 0).

/// IBool only.
bool toBool(IBase* object, bool defaultValue);
/// IInt; IInt64 keeping its low 32 bits; IDouble; IFloat.
int toInt(IBase* object, int defaultValue);
/// IInt64; IDouble; IInt; IFloat.
std::int64_t toInt64(IBase* object, std::int64_t defaultValue);
/// IFloat; IDouble narrowed; IInt64 through double; IInt.
float toFloat(IBase* object, float defaultValue);
/// IDouble; IFloat widened exactly; IInt64; IInt.
double toDouble(IBase* object, double defaultValue);

/// True when the text is not empty and every UTF-16 unit of it is a decimal digit by iswdigit, so
/// a sign or a decimal point makes it false.
bool isNumeric(const String& text);

}  // namespace vora
