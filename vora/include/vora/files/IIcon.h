#pragma once

#include <cstdint>

#include "vora/core/IBase.h"

namespace vora {

/// An icon of the platform, as the icon factory makes it. One thread at a time.
class IIcon : public virtual IBase {
public:
    /// The size in pixels; 0 by 0 for an icon the platform no longer knows.
    virtual void getSize(std::int32_t& width, std::int32_t& height) = 0;
};

}  // namespace vora
