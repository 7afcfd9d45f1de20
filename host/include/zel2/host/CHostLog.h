#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "vora/core/CObject.h"
#include "zel2/common/IZELHost.h"

namespace zel2::host {

/// The host's log. It passes each message at or above its level (by number: 0 is the most severe) to
/// a sink when there is one, and always keeps the latest severe message, so that a failure the
/// plug-in only logs (a chunk it could not deliver) can still be told to the user. Any thread may
/// write; the sink is called under the log's lock, one message at a time.
class CHostLog final : public vora::CObject, public virtual common::IZELHostLog {
public:
    using Sink = std::function<void(int level, const std::wstring& message)>;

    /// Without a sink the log only keeps severe messages; level is what getLevel answers, and thus
    /// how much of the library's log the plug-in forwards.
    explicit CHostLog(Sink sink = {}, int level = levelSevere);

    int getLevel() override { return level_; }
    void write(int level, const vora::String& message) override;
    /// An exception counts as a severe message: its description is written at level 0.
    void writeWithObject(vora::IBase* object, const vora::CException& exception) override;

    /// The latest message of level 0 written since the last call, or the empty text; forgets it.
    std::wstring takeLastSevere();

private:
    const Sink sink_;
    const int level_;
    std::mutex mutex_;
    std::wstring lastSevere_;
};

}  // namespace zel2::host
