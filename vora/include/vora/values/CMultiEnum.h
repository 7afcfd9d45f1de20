#pragma once

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/values/CArray.h"
#include "vora/values/IEnum.h"

namespace vora {

/// Several enumerations read one after the other as one; empty ones are skipped. It is filled
/// first and read afterwards: the first call of any enumeration operation, reset and getCount
/// included, ends the filling for good, and add then raises CInvalidObjectStateError. Its count is
/// the sum of the parts' counts, -1 as soon as one part cannot tell. Reset goes back to the first
/// part but does not reset the parts, so a second pass yields only what they still hold.
template <class Sub>
class TMultiEnum : public CObject, public virtual Sub {
public:
    /// Appends a part, which must not be null.
    void add(Sub* sub);

    bool hasMoreElements() override;
    int getCount() override;
    PC<IBase> nextElement() override;
    void reset() override;

protected:
    TMultiEnum();
    ~TMultiEnum() override = default;

    /// Marks the enumeration used and returns the part with elements left, or null at the end.
    Sub* advance();

private:
    P<CArray> subs_;
    P<Sub> current_;
    int subIndex_ = 0;
    int count_ = 0;
    bool used_ = false;
};

extern template class TMultiEnum<IEnum>;
extern template class TMultiEnum<IConstEnum>;

/// A multi enumeration of modifiable elements; both forms of next read the same part.
class CMultiEnum final : public TMultiEnum<IEnum> {
public:
    CMultiEnum() = default;
    P<IBase> nextMutableElement() override;
};

/// A multi enumeration of const elements.
class CConstMultiEnum final : public TMultiEnum<IConstEnum> {
public:
    CConstMultiEnum() = default;
};

}  // namespace vora
