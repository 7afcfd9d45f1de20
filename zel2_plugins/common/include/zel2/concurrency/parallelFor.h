#pragma once

#include <functional>

// The parallel loop of the Concurrency Runtime, as the framework uses it.
namespace Concurrency {

namespace detail {
/// Calls body(i) for first, first + step, ... below last, spread over the Windows thread pool and
/// the calling thread, and returns when every call has returned. The first exception thrown by a
/// call is thrown on here after the others have ended.
void runParallel(int first, int last, int step, const std::function<void(int)>& body);
}  // namespace detail

/// A step below 1 is a std::invalid_argument. No thread that the loop used runs its work after it
/// returns.
template <class Function>
void parallel_for(int first, int last, int step, const Function& body) {
    detail::runParallel(first, last, step, std::function<void(int)>(std::cref(body)));
}

template <class Function>
void parallel_for(int first, int last, const Function& body) {
    parallel_for(first, last, 1, body);
}

}  // namespace Concurrency
