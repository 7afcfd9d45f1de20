#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace vora {

/// A list of calls (function objects), called in the order they were added. Adding gives a key by
/// which the entry is removed again; the same call added twice is two entries with two keys. No
/// lock: the owner guards the list.
template <class Call>
class TCallList {
public:
    using Key = std::uint64_t;

    Key add(Call call) {
        entries_.push_back({++lastKey_, std::move(call)});
        return lastKey_;
    }
    /// False when no entry has the key.
    bool remove(Key key) {
        const auto found = find(key);
        if (found == entries_.end()) return false;
        entries_.erase(found);
        return true;
    }
    bool isEmpty() const noexcept { return entries_.empty(); }
    int count() const noexcept { return static_cast<int>(entries_.size()); }

    /// Calls every entry with the arguments, first to last, as the list stood when the walk began,
    /// skipping entries removed meanwhile. A call may add or remove entries, itself included: each
    /// runs on a copy, which outlives its removal. What a call throws ends the walk and passes on.
    template <class... Args>
    void callEach(const Args&... args) const {
        std::vector<Key> keys;
        keys.reserve(entries_.size());
        for (const Entry& entry : entries_) keys.push_back(entry.key);
        for (const Key key : keys) {
            const auto found = find(key);
            if (found == entries_.end()) continue;
            const Call call = found->call;
            call(args...);
        }
    }

private:
    struct Entry {
        Key key;
        Call call;
    };

    auto find(Key key) const {
        return std::find_if(entries_.begin(), entries_.end(), [key](const Entry& e) { return e.key == key; });
    }
    auto find(Key key) {
        return std::find_if(entries_.begin(), entries_.end(), [key](const Entry& e) { return e.key == key; });
    }

    std::vector<Entry> entries_;
    Key lastKey_ = 0;
};

}  // namespace vora
