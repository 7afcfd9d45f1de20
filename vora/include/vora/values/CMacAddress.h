#pragma once

#include <array>
#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/text/String.h"

namespace vora {

/// A six-byte network hardware address, in transmission order. Immutable.
class CMacAddress final : public CObject {
public:
    using Bytes = std::array<std::uint8_t, 6>;

    /// The first six bytes of the record.
    explicit CMacAddress(const void* bytes);
    /// Six pairs of hexadecimal digits of either case, separated by '-' or ':' (17 characters) or
    /// not at all (12). Anything else throws CException "Could not parse mac address '<text>'".
    explicit CMacAddress(const String& text);

    static Bytes parse(const String& text);

    const Bytes& getBytes() const { return bytes_; }
    /// Upper-case pairs joined by '-': 00-1A-2B-3C-4D-5E.
    String toString() const override;

private:
    Bytes bytes_;
};

}  // namespace vora
