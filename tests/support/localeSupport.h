#pragma once

#include <string>

// Running a test under another runtime locale.
namespace vora::test {

/// A locale whose decimal separator is a comma.
inline constexpr const char* decimalCommaLocale = "German_Germany.1252";

/// Sets the runtime's locale (all categories) for its lifetime and restores the previous one.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* name);
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    /// False when the system does not know the locale; the old one then stays.
    bool isActive() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

}  // namespace vora::test
