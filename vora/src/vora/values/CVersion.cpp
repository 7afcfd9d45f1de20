#include "vora/values/CVersion.h"

#include <cstdio>

namespace vora {

CVersion::CVersion(std::int32_t major, std::int32_t minor, std::int32_t third, std::int32_t fourth)
    : major_(major), minor_(minor), third_(third), fourth_(fourth) {}

String CVersion::toString() const {
    // Fits the longest case: four numbers of 11 characters (-2147483648), three dots and the
    // terminating null make 48.
    char text[48];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", static_cast<int>(major_), static_cast<int>(minor_),
                  static_cast<int>(third_), static_cast<int>(fourth_));
    return String(static_cast<const char*>(text));
}

COSVersionInfo::COSVersionInfo(const String& displayName, std::int32_t major, std::int32_t minor,
                               std::int32_t third, std::int32_t fourth)
    : CVersion(major, minor, third, fourth), displayName_(displayName) {}

}  // namespace vora
