#pragma once

#include <windows.h>

#include <string_view>

namespace zel2::standin {

/// The failure a test asked for (zel2StandinFail, or ZEL2_STANDIN_FAIL at load) for the call named
/// "owner::method" ("method" alone when owner is empty), or S_OK when the call should go on. Counts
/// the call toward the rule's `after`. Any thread may ask.
HRESULT injectedFailure(std::string_view owner, std::string_view method) noexcept;

/// Arms a rule: the call fails with result once `after` calls of it have passed, `times` times (a
/// negative count: until cleared). Replaces an earlier rule for the same call.
void armFailure(std::string_view call, HRESULT result, int after, int times);
void clearFailures() noexcept;

}  // namespace zel2::standin
