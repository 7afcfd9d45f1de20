#include "vora/values/CVersion.h"

#include "vora/text/CStringFormat.h"

namespace vora {

CVersion::CVersion(std::int32_t major, std::int32_t minor, std::int32_t third, std::int32_t fourth)
    : major_(major), minor_(minor), third_(third), fourth_(fourth) {}

String CVersion::toString() const {
    CStringFormat format(L"%d.%d.%d.%d");
    format << major_ << minor_ << third_ << fourth_;
    return format.toString();
}

COSVersionInfo::COSVersionInfo(const String& displayName, std::int32_t major, std::int32_t minor,
                               std::int32_t third, std::int32_t fourth)
    : CVersion(major, minor, third, fourth), displayName_(displayName) {}

}  // namespace vora
