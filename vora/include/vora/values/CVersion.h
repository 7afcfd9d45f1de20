#pragma once

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/text/String.h"

namespace vora {

/// A four-part version number such as 10.0.19045.0. Immutable.
class CVersion : public CObject {
public:
    CVersion(std::int32_t major, std::int32_t minor, std::int32_t third, std::int32_t fourth);

    std::int32_t getMajor() const { return major_; }
    std::int32_t getMinor() const { return minor_; }
    std::int32_t getThird() const { return third_; }
    std::int32_t getFourth() const { return fourth_; }

    /// The four parts in decimal joined by dots; a negative part keeps its minus sign.
    String toString() const override;

private:
    std::int32_t major_;
    std::int32_t minor_;
    std::int32_t third_;
    std::int32_t fourth_;
};

/// The operating system's version: major, minor, 0 and the build number, with the system's
/// display name. Its text form is the version's.
class COSVersionInfo final : public CVersion {
public:
    COSVersionInfo(const String& displayName, std::int32_t major, std::int32_t minor, std::int32_t third,
                   std::int32_t fourth);

    String getDisplayName() const { return displayName_; }

private:
    String displayName_;
};

}  // namespace vora
