#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace zel2::standin {

/// What a writer was told and what it did, as "key=value" lines for tests to read back
/// (zel2StandinLastWriter; control.h lists the keys). The writer that WMCreateWriter made last is
/// the one reported, and its report outlives it. Not a COM object, so it does not count as live.
/// Any thread may use it.
class CWriterReport {
public:
    /// A new report, from now on the last one.
    static std::shared_ptr<CWriterReport> startNew();
    /// The last report's text; empty when no writer was made.
    static std::string lastText();

    void set(const std::string& key, const std::string& value);
    void set(const std::string& key, long long value) { set(key, std::to_string(value)); }
    /// Forgets every key that begins with prefix.
    void erase(const std::string& prefix);
    /// The keys in order, one "key=value" a line.
    std::string text() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> values_;
};

}  // namespace zel2::standin
