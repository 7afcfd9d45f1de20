/*
 * Decides whether a named call should fail, from one process-wide list of rules. Rules come from
 * the environment when the list is constructed and later through armFailure; both routes end in
 * arm, which sets the flag that check reads before it takes the lock. injectedFailure walks the
 * list and lets the first rule that names the call decide, advancing that rule's counters on the
 * way. The list and its counters are touched only under the mutex.
 */
#include "Failures.h"

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace zel2::standin {

namespace {

// With after 2 and times 1, the first two calls pass, the third fails, and later ones pass again
// until the rule is replaced or cleared.
struct Rule {
    std::string call;
    HRESULT result;
    int after;
    int times;  // failures left; negative: without end
    int passed = 0;
};

class CFailureRules {
public:
    CFailureRules() { readEnvironment(); }

    HRESULT check(std::string_view owner, std::string_view method) noexcept {
        // Most runs arm nothing; they should not queue on the lock for every sample.
        if (!armed_.load(std::memory_order_acquire)) return S_OK;
        std::lock_guard lock(mutex_);
        for (Rule& rule : rules_) {
            if (!names(rule.call, owner, method)) continue;
            if (rule.passed < rule.after) {
                ++rule.passed;
                return S_OK;
            }
            if (rule.times == 0) return S_OK;  // spent
            if (rule.times > 0) --rule.times;
            return rule.result;
        }
        return S_OK;
    }

    void arm(std::string_view call, HRESULT result, int after, int times) {
        std::lock_guard lock(mutex_);
        // Dropping the old rule keeps one rule per call text, so check can stop at its first
        // match, and both counts start afresh.
        std::erase_if(rules_, [&](const Rule& rule) { return rule.call == call; });
        rules_.push_back({std::string(call), result, after, times});
        armed_.store(true, std::memory_order_release);
    }

    void clear() noexcept {
        std::lock_guard lock(mutex_);
        rules_.clear();
        armed_.store(false, std::memory_order_release);
    }

private:
    static bool names(std::string_view call, std::string_view owner, std::string_view method) {
        if (owner.empty()) return call == method;
        // The length test keeps owner, separator and method from overlapping: for "A" and "Run"
        // the text must have 1 + 2 + 3 = 6 characters. Comparing the pieces in place builds no
        // string, so nothing is allocated inside the noexcept check.
        return call.size() == owner.size() + 2 + method.size() && call.starts_with(owner) &&
               call.substr(owner.size(), 2) == "::" && call.ends_with(method);
    }

    // ZEL2_STANDIN_FAIL: "call=result[@after]" items separated by commas, the result in hex with or
    // without "0x". An item that does not parse is ignored.
    void readEnvironment() {
        const char* text = std::getenv("ZEL2_STANDIN_FAIL");
        if (!text) return;
        std::string_view rest(text);
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            std::string_view item = rest.substr(0, comma);
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            const std::size_t equals = item.rfind('=');
            if (equals == std::string_view::npos || equals == 0) continue;
            std::string_view value = item.substr(equals + 1);
            if (value.starts_with("0x") || value.starts_with("0X")) value.remove_prefix(2);
            unsigned long result = 0;
            int after = 0;
            const char* end = value.data() + value.size();
            // Parsed as unsigned because failure codes have the top bit set. For 80004005@2 the
            // parse stops at the @, the count is read as 2, and the third call is the first to
            // fail. Digits that overflow give an error and drop the item.
            auto [next, error] = std::from_chars(value.data(), end, result, 16);
            if (error != std::errc() || next == value.data()) continue;
            if (next != end) {
                if (*next != '@') continue;
                auto [last, countError] = std::from_chars(next + 1, end, after);
                if (countError != std::errc() || last != end) continue;
            }
            arm(item.substr(0, equals), static_cast<HRESULT>(result), after, -1);
        }
    }

    std::atomic<bool> armed_{false};
    std::mutex mutex_;
    std::vector<Rule> rules_;
};

CFailureRules& rules() {
    static CFailureRules instance;
    return instance;
}

// The environment's rules apply from the moment the DLL is loaded.
[[maybe_unused]] const CFailureRules& rulesAtLoad = rules();

}  // namespace

HRESULT injectedFailure(std::string_view owner, std::string_view method) noexcept {
    return rules().check(owner, method);
}

void armFailure(std::string_view call, HRESULT result, int after, int times) {
    rules().arm(call, result, after, times);
}

void clearFailures() noexcept {
    rules().clear();
}

}  // namespace zel2::standin
