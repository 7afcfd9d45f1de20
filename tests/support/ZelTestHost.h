#pragma once

#include <string>
#include <vector>

#include "support/textSupport.h"
#include "vora/core/CException.h"
#include "vora/core/CObject.h"
#include "vora/streams/CMemoryManager.h"
#include "zel2/common/IZELHost.h"

// A host for tests of the framework code: it records what reaches its log and allows the formats it
// is told to. Header only, so that areas without the framework library need not link it.
namespace zel2::test {

/// A host log that records each write as "level message" and answers the level it is told.
class CRecordingHostLog final : public vora::CObject, public virtual common::IZELHostLog {
public:
    explicit CRecordingHostLog(bool* destroyed = nullptr) : destroyed_(destroyed) {}
    ~CRecordingHostLog() override {
        if (destroyed_) *destroyed_ = true;
    }

    int getLevel() override { return level; }
    void write(int hostLevel, const vora::String& message) override {
        writes.push_back(std::to_string(hostLevel) + " " + vora::test::toUtf8(message));
    }
    void writeWithObject(vora::IBase* object, const vora::CException& exception) override {
        writes.push_back(std::string(object ? "object " : "null ") +
                         vora::test::toUtf8(exception.getDescription()));
    }

    /// The writes at one level, without the level.
    std::vector<std::string> at(int hostLevel) const {
        std::vector<std::string> found;
        const std::string prefix = std::to_string(hostLevel) + " ";
        for (const auto& write : writes)
            if (write.starts_with(prefix)) found.push_back(write.substr(prefix.size()));
        return found;
    }

    int level = 0;
    std::vector<std::string> writes;

private:
    bool* destroyed_;
};

/// A host whose switches allow the formats in `formats` (bits of IZELHost), every one at first.
class CTestHost final : public vora::CObject, public virtual common::IZELHost {
public:
    static constexpr int allFormats = formatMp3 | formatWmv | formatWma;

    CTestHost() : memory(vora::newObject<vora::CMemoryManager>(vora::CMemoryManager::standardBucketCount)) {}

    vora::P<vora::IMemoryManager> getMemoryManager() override { return memory; }
    vora::P<common::IZELHostLog> getLog() override { return log; }
    bool isFormatEnabled(int format) override { return (formats & format) != 0; }

    int formats = allFormats;
    vora::P<CRecordingHostLog> log = vora::newObject<CRecordingHostLog>();
    vora::P<vora::IMemoryManager> memory;
};

}  // namespace zel2::test
