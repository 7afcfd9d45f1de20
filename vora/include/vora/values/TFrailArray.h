#pragma once

#include <vector>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/values/TSimpleArray.h"

namespace vora {

/// The base of every listener list; nothing of its own.
class CFrailArrayTemplateBase : public CObject {};

/// A listener list whose entries may or may not own a reference to their listener. The same
/// listener may be added twice; each entry counts on its own. No lock: the owner guards the list.
template <class T>
class TFrailArray : public CFrailArrayTemplateBase {
public:
    TFrailArray()
        : entries_(
              newObject<TCleaningSimpleArray<PFrail<IBase>>>(TSimpleArray<PFrail<IBase>>::defaultGrowBy)) {}

    /// An owned entry takes a reference to the listener, a frail one does not.
    void add(const PFrail<T>& entry) { entries_->array().add(PFrail<IBase>(entry.get(), entry.isOwned())); }
    void add(T* listener, bool owned) { entries_->array().add(PFrail<IBase>(listener, owned)); }
    /// Puts an entry at index, 0 to count; the entries from there move up.
    void insert(int index, T* listener, bool owned) {
        TSimpleArray<PFrail<IBase>>& array = entries_->array();
        array.insertSlots(index, 1);
        array[index] = PFrail<IBase>(listener, owned);
    }
    /// Removes the first entry for the listener, releasing it when owned; false when there is none.
    bool remove(T* listener) { return entries_->array().remove(static_cast<IBase*>(listener)); }
    /// Removes every entry, releasing the owned ones.
    void clear() { entries_->array().clear(); }

    int count() const noexcept { return entries_->array().count(); }
    T* at(int index) const { return dynamic_cast<T*>(entries_->array()[index].get()); }

    /// Calls f for every listener of the list as it stood when the walk began, skipping any that
    /// was removed meanwhile. A listener may add or remove listeners, itself included, from inside
    /// f; the list never changes under the walk. The walk holds a reference to every listener it
    /// may still call, so none of them can go, and no new one can take the address of one that was
    /// removed and be mistaken for it.
    template <class F>
    void forEach(F&& f) const {
        walk(f, false);
    }
    /// The same walk from the last entry to the first.
    template <class F>
    void forEachReverse(F&& f) const {
        walk(f, true);
    }

private:
    template <class F>
    void walk(F& f, bool lastFirst) const {
        std::vector<P<IBase>> snapshot;
        snapshot.reserve(static_cast<std::size_t>(count()));
        for (int k = 0; k < count(); ++k) snapshot.emplace_back(entries_->array()[k].get());
        for (std::size_t k = 0; k < snapshot.size(); ++k) {
            const P<IBase>& listener = snapshot[lastFirst ? snapshot.size() - 1 - k : k];
            if (entries_->array().indexOf(listener.get()) < 0) continue;
            if (T* typed = dynamic_cast<T*>(listener.get())) f(typed);
        }
    }

    P<TCleaningSimpleArray<PFrail<IBase>>> entries_;
};

}  // namespace vora
