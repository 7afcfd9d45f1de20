#pragma once

#include "vora/core/CException.h"
#include "vora/core/IBase.h"
#include "vora/core/P.h"
#include "vora/streams/IMemoryManager.h"
#include "vora/text/String.h"

// What the plug-in calls on the host application. The host implements both; the plug-in holds
// them through vora::P.
namespace zel2::common {

/// The host's log. Its levels run from 0, the most severe, to 3.
class IZELHostLog : public virtual vora::IBase {
public:
    static constexpr int levelSevere = 0;
    static constexpr int levelLeast = 3;

    /// The host's current level, 0 to 3.
    virtual int getLevel() = 0;
    virtual void write(int level, const vora::String& message) = 0;
    /// The plug-in passes a null object.
    virtual void writeWithObject(vora::IBase* object, const vora::CException& exception) = 0;
};

/// The host object that the plug-in is made for.
class IZELHost : public virtual vora::IBase {
public:
    /// The format bits of isFormatEnabled.
    static constexpr int formatMp3 = 8;
    static constexpr int formatWmv = 32;
    static constexpr int formatWma = 512;

    /// Never null.
    virtual vora::P<vora::IMemoryManager> getMemoryManager() = 0;
    /// Null means the host keeps no log.
    virtual vora::P<IZELHostLog> getLog() = 0;
    /// Whether the host allows the format of one of the bits above; the MP3 bit also covers
    /// ".qvtaudio".
    virtual bool isFormatEnabled(int format) = 0;
};

}  // namespace zel2::common
