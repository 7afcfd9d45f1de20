#pragma once

#include <string>

namespace zel2::standin {

/// Counts one object of the stand-in as alive from construction to destruction, under a name for the
/// report of live objects (zel2StandinLiveObjectNames). Any thread may make or destroy one.
class CLiveObject {
public:
    /// The name must outlive the object; a string literal does.
    explicit CLiveObject(const char* name) noexcept;
    ~CLiveObject();
    CLiveObject(const CLiveObject&) = delete;
    CLiveObject& operator=(const CLiveObject&) = delete;

    const char* name() const { return name_; }

    static int count() noexcept;
    /// The names of all live objects, oldest first, each followed by a line break.
    static std::string names();

private:
    const char* name_;
    // The objects form a list through these, so that counting costs no allocation.
    CLiveObject* previous_ = nullptr;
    CLiveObject* next_ = nullptr;
};

}  // namespace zel2::standin
