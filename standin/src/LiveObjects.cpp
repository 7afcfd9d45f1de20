/*
 * Keeps the live objects in a doubly linked list threaded through the objects themselves, with a
 * running count. Construction appends at the tail and destruction unlinks, both under one mutex,
 * so a walk from the head meets the oldest object first.
 */
#include "LiveObjects.h"

#include <mutex>

namespace zel2::standin {

namespace {

struct Registry {
    std::mutex mutex;
    CLiveObject* first = nullptr;
    CLiveObject* last = nullptr;
    int count = 0;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

CLiveObject::CLiveObject(const char* name) noexcept : name_(name) {
    Registry& list = registry();
    std::lock_guard lock(list.mutex);
    previous_ = list.last;
    (previous_ ? previous_->next_ : list.first) = this;
    list.last = this;
    ++list.count;
}

CLiveObject::~CLiveObject() {
    Registry& list = registry();
    // The neighbours are known, so no search is needed. A missing neighbour means the object stood
    // at that end, and first or last moves instead.
    std::lock_guard lock(list.mutex);
    (previous_ ? previous_->next_ : list.first) = next_;
    (next_ ? next_->previous_ : list.last) = previous_;
    --list.count;
}

int CLiveObject::count() noexcept {
    Registry& list = registry();
    std::lock_guard lock(list.mutex);
    return list.count;
}

std::string CLiveObject::names() {
    Registry& list = registry();
    std::lock_guard lock(list.mutex);
    std::string text;
    for (const CLiveObject* object = list.first; object; object = object->next_) {
        text += object->name_;
        text += '\n';
    }
    return text;
}

}  // namespace zel2::standin
