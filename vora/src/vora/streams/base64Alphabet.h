#pragma once

// The alphabet of the Base64 streams: that of RFC 4648, without padding.
namespace vora::base64 {

inline constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

/// Large enough that streams of similar sizes reuse the pool's buffers.
inline constexpr int blockSize = 0x100000;

}  // namespace vora::base64
