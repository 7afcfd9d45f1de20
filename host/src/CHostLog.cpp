/*
 * A message reaches the sink when its level is at most level_, lower numbers being graver. The
 * last severe one is also kept, even without a sink, until takeLastSevere hands it out and clears
 * it.
 */
#include "zel2/host/CHostLog.h"

#include "zel2/host/wideText.h"

namespace zel2::host {

CHostLog::CHostLog(Sink sink, int level) : sink_(std::move(sink)), level_(level) {}

void CHostLog::write(int level, const vora::String& message) {
    const std::wstring text = toWide(message);
    // The sink runs under this lock, so messages from several threads reach it one at a time.
    std::lock_guard lock(mutex_);
    if (level <= levelSevere) lastSevere_ = text;
    if (sink_ && level <= level_) sink_(level, text);
}

void CHostLog::writeWithObject(vora::IBase*, const vora::CException& exception) {
    write(levelSevere, exception.getDescription());
}

std::wstring CHostLog::takeLastSevere() {
    std::lock_guard lock(mutex_);
    return std::exchange(lastSevere_, {});
}

}  // namespace zel2::host
