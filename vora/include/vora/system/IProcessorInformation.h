#pragma once

#include "vora/core/IBase.h"
#include "vora/text/String.h"

namespace vora {

/// The machine's processor as it identifies itself, with the processor count and the architecture
/// of the running system. Read once, when the object is made, and never changed; any thread may read
/// it. A figure the processor does not report is 0.
class IProcessorInformation : public virtual IBase {
public:
    // The values of getArchitecture.
    static constexpr int architectureX86 = 0;
    static constexpr int architectureX64 = 1;
    static constexpr int architectureArm = 2;

    /// The 12-character vendor text, for example "GenuineIntel".
    virtual String getVendor() = 0;
    /// The brand text without blanks at either end; empty when the processor has none.
    virtual String getName() = 0;
    virtual int getStepping() = 0;
    /// The base model; the extended model is a separate number and is not added in.
    virtual int getModel() = 0;
    /// The base family; the extended family is a separate number and is not added in.
    virtual int getFamily() = 0;
    /// The architecture of the running system, not of the process: a 32-bit program on 64-bit
    /// Windows sees architectureX64. Anything unknown is architectureX86.
    virtual int getArchitecture() = 0;
    virtual int getType() = 0;
    virtual int getExtendedModel() = 0;
    virtual int getExtendedFamily() = 0;
    virtual int getBrandIndex() = 0;
    /// In bytes.
    virtual int getCacheLineSize() = 0;
    /// The associativity field of the second-level cache as the processor encodes it.
    virtual int getL2Associativity() = 0;
    /// In kilobytes.
    virtual int getL2CacheSize() = 0;
    /// The logical processors that the system counts.
    virtual int getProcessorCount() = 0;
    virtual int getCoresPerPackage() = 0;
};

}  // namespace vora
