/*
 * Keeps a sorted key and value table for each writer, and a process-wide pointer to the newest
 * one. Each table has its own lock, separate from the pointer's.
 */
#include "CWriterReport.h"

namespace zel2::standin {

namespace {

struct Last {
    std::mutex mutex;
    std::shared_ptr<CWriterReport> report;
};

// Built on first use, which C++ makes thread-safe for a local static.
Last& last() {
    static Last instance;
    return instance;
}

}  // namespace

std::shared_ptr<CWriterReport> CWriterReport::startNew() {
    auto report = std::make_shared<CWriterReport>();
    std::lock_guard lock(last().mutex);
    last().report = report;
    return report;
}

// Holds the shared lock only to copy the pointer; the copy keeps the report alive while text()
// takes the report's own lock.
std::string CWriterReport::lastText() {
    std::shared_ptr<CWriterReport> report;
    {
        std::lock_guard lock(last().mutex);
        report = last().report;
    }
    return report ? report->text() : std::string();
}

void CWriterReport::set(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    values_[key] = value;
}

void CWriterReport::erase(const std::string& prefix) {
    std::lock_guard lock(mutex_);
    std::erase_if(values_, [&](const auto& entry) { return entry.first.starts_with(prefix); });
}

std::string CWriterReport::text() const {
    std::lock_guard lock(mutex_);
    std::string text;
    for (const auto& [key, value] : values_) text += key + "=" + value + "\n";
    return text;
}

}  // namespace zel2::standin
