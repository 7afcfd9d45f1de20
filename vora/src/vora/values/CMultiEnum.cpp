/*
 * Joins several enumerations into one that yields their elements in the order they were added.
 * Both ways of reading go through advance, which finds the sub enumeration that holds the next
 * element. current_ and subIndex_ keep the place between calls, and used_ closes the list to
 * further additions once reading has begun.
 */
#include "vora/values/CMultiEnum.h"

#include <type_traits>

#include "vora/core/errors.h"

namespace vora {

template <class Sub>
TMultiEnum<Sub>::TMultiEnum() : subs_(newObject<CArray>(TSimpleArray<P<IBase>>::defaultGrowBy)) {}

template <class Sub>
void TMultiEnum<Sub>::add(Sub* sub) {
    if (used_) {
        if constexpr (std::is_same_v<Sub, IEnum>) {
            throw CInvalidObjectStateError(
                "No more sub enums can be added to a multi enum after one of its IEnum methods has been "
                "called.",
                this, nullptr);
        } else {
            throw CInvalidObjectStateError(
                "No more sub enums can be added to a multi enum after one of its IConstEnum methods has been "
                "called.",
                this, nullptr);
        }
    }
    subs_->add(sub);
    const int subCount = sub->getCount();
    // One sub enumeration of unknown length makes the total unknown for good: after a -1, adding
    // one with 4 elements leaves count_ at -1.
    if (subCount < 0) {
        count_ = -1;
    } else if (count_ >= 0) {
        count_ += subCount;
    }
}

// Returns the sub enumeration to read from, or null at the end. It consumes no element, so calling
// hasMoreElements repeatedly does not lose any.
template <class Sub>
Sub* TMultiEnum<Sub>::advance() {
    used_ = true;
    if (current_ && !current_->hasMoreElements()) {
        current_ = nullptr;
        ++subIndex_;
    }
    // A loop rather than a single step, because several empty sub enumerations may follow one
    // another.
    while (!current_ && subIndex_ < subs_->getCount()) {
        current_ = dynamic_cast<Sub*>(subs_->get(subIndex_));
        if (!current_ || !current_->hasMoreElements()) {
            current_ = nullptr;
            ++subIndex_;
        }
    }
    return current_.get();
}

template <class Sub>
bool TMultiEnum<Sub>::hasMoreElements() {
    return advance() != nullptr;
}

// The total gathered by add; it does not shrink as elements are read. Asking for it also closes
// the enumeration to add, so a total once given stays true to the list.
template <class Sub>
int TMultiEnum<Sub>::getCount() {
    used_ = true;
    return count_;
}

template <class Sub>
PC<IBase> TMultiEnum<Sub>::nextElement() {
    if (Sub* sub = advance()) return sub->nextElement();
    throw CEndOfEnumError(this, nullptr);
}

template <class Sub>
void TMultiEnum<Sub>::reset() {
    used_ = true;
    subIndex_ = 0;
    current_ = nullptr;
}

// The member templates are defined in this source file, so the two forms in use are instantiated
// here for other sources to link to.
template class TMultiEnum<IEnum>;
template class TMultiEnum<IConstEnum>;

P<IBase> CMultiEnum::nextMutableElement() {
    if (IEnum* sub = advance()) return sub->nextMutableElement();
    throw CEndOfEnumError(this, nullptr);
}

}  // namespace vora
