/*
 * Reads plain C++ values out of boxed objects and gives the caller's default when no interface
 * asked for is found. Each number conversion asks for its own type first and then for the others
 * in a fixed order, so an object with several of these interfaces answers through the first one
 * found. Text is not parsed here, only tested for digits.
 */
#include "vora/values/boxed.h"

#include <cmath>
#include <cwctype>
#include <limits>

#include "vora/core/queryInterface.h"
#include "vora/text/StringPosition.h"

namespace vora {

namespace {

/// A floating value cut toward zero; outside Int's range the nearest bound, NaN 0.
template <class Int>
Int cutTowardZero(double value) {
    // NaN has to go first: every comparison with it is false, so it would pass both bounds and
    // reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    // Both bounds are powers of two and so exact as doubles.
    constexpr double upper = -static_cast<double>(std::numeric_limits<Int>::min());
    // The bound is one above the largest Int, hence >= here. For a 32-bit int, 2147483648.0 gives
    // 2147483647, while 2147483647.5 passes and is cut to the same value.
    if (value >= upper) return std::numeric_limits<Int>::max();
    if (value <= -upper) return std::numeric_limits<Int>::min();
    return static_cast<Int>(value);
}

}  // namespace

bool toBool(IBase* object, bool defaultValue) {
    if (const auto* box = queryInterface<IBool>(object)) return box->get();
    return defaultValue;
}

// A 64-bit box keeps its low 32 bits and does not stop at the bounds as floating boxes do:
// 4294967297 gives 1, but 4294967297.0 gives 2147483647.
int toInt(IBase* object, int defaultValue) {
    if (const auto* box = queryInterface<IInt>(object)) return box->get();
    if (const auto* box = queryInterface<IInt64>(object))
        return static_cast<int>(static_cast<std::uint32_t>(box->get()));
    if (const auto* box = queryInterface<IDouble>(object)) return cutTowardZero<int>(box->get());
    if (const auto* box = queryInterface<IFloat>(object)) return cutTowardZero<int>(box->get());
    return defaultValue;
}

std::int64_t toInt64(IBase* object, std::int64_t defaultValue) {
    if (const auto* box = queryInterface<IInt64>(object)) return box->get();
    if (const auto* box = queryInterface<IDouble>(object)) return cutTowardZero<std::int64_t>(box->get());
    if (const auto* box = queryInterface<IInt>(object)) return box->get();
    if (const auto* box = queryInterface<IFloat>(object)) return cutTowardZero<std::int64_t>(box->get());
    return defaultValue;
}

float toFloat(IBase* object, float defaultValue) {
    if (const auto* box = queryInterface<IFloat>(object)) return box->get();
    if (const auto* box = queryInterface<IDouble>(object)) return static_cast<float>(box->get());
    if (const auto* box = queryInterface<IInt64>(object))
        return static_cast<float>(static_cast<double>(box->get()));
    if (const auto* box = queryInterface<IInt>(object)) return static_cast<float>(box->get());
    return defaultValue;
}

double toDouble(IBase* object, double defaultValue) {
    if (const auto* box = queryInterface<IDouble>(object)) return box->get();
    if (const auto* box = queryInterface<IFloat>(object)) return box->get();
    if (const auto* box = queryInterface<IInt64>(object)) return static_cast<double>(box->get());
    if (const auto* box = queryInterface<IInt>(object)) return box->get();
    return defaultValue;
}

// True for one or more digits and nothing else: "007" passes, while "-1", "1.5" and the empty text
// do not.
bool isNumeric(const String& text) {
    const int length = text->getLength();
    if (length == 0) return false;
    StringPosition position = startPosition;
    for (int k = 0; k < length; ++k) {
        const CodePoint c = text->nextChar(position);
        // A code point beyond the 16-bit range is two surrogate units, neither of them a digit.
        if (c > 0xFFFF || !std::iswdigit(static_cast<std::wint_t>(c))) return false;
    }
    return true;
}

}  // namespace vora
