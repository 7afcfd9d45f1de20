#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/textSupport.h"
#include "vora/core/CObject.h"
#include "vora/files/IProgressListener.h"

namespace vora::test {

/// A progress listener that gives its answers in turn, then true, and records each call as
/// "done/total" (a file's progress as "name: done/total").
class CScriptedListener final : public CObject, public virtual IProgressListener {
public:
    explicit CScriptedListener(std::vector<bool> answers = {}) : answers_(std::move(answers)) {}

    bool onProgress(std::int64_t done, std::int64_t total) override {
        return answer(std::to_string(done) + "/" + std::to_string(total));
    }
    bool onFileProgress(const String& name, std::int64_t done, std::int64_t total) override {
        return answer(toUtf8(name) + ": " + std::to_string(done) + "/" + std::to_string(total));
    }

    std::vector<std::string> calls;
    /// Runs inside every call, before it answers.
    std::function<void()> onCall;

private:
    bool answer(std::string call) {
        calls.push_back(std::move(call));
        if (onCall) onCall();
        return calls.size() > answers_.size() || answers_[calls.size() - 1];
    }

    std::vector<bool> answers_;
};

}  // namespace vora::test
