#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

#include "vora/core/CObject.h"
#include "vora/system/IProcessorInformation.h"

namespace vora::win32 {

/// The four registers that the CPUID instruction gives for one leaf and sub-leaf.
struct CpuidRegisters {
    std::uint32_t eax = 0;
    std::uint32_t ebx = 0;
    std::uint32_t ecx = 0;
    std::uint32_t edx = 0;
};

/// The machine's processor: what CPUID reports, the processor count of GetSystemInfo and the
/// architecture of GetNativeSystemInfo. Everything is read by the constructor; the object is
/// immutable afterwards and any thread may read it.
///
/// The identification numbers stay as the processor gives them: family and extended family, model
/// and extended model are never combined.
class CProcessorInformation final : public CObject, public virtual IProcessorInformation {
public:
    /// The registers of CPUID for a leaf and a sub-leaf.
    using Cpuid = std::function<CpuidRegisters(std::uint32_t leaf, std::uint32_t subLeaf)>;

    static constexpr std::uint32_t extendedLeaves = 0x80000000;

    /// Runs CPUID on whatever processor the calling thread is on.
    CProcessorInformation();
    /// What these leaves, this processor count and this wProcessorArchitecture of the native system
    /// information tell. Only leaves up to the highest that leaf 0 or 0x80000000 names are asked for.
    CProcessorInformation(const Cpuid& cpuid, int processorCount, WORD nativeArchitecture);

    /// The processor's own instruction.
    static CpuidRegisters cpuid(std::uint32_t leaf, std::uint32_t subLeaf);
    /// IProcessorInformation's architecture number for a wProcessorArchitecture; architectureX86
    /// for every value it does not know.
    static int architectureOf(WORD processorArchitecture);

    String getVendor() override { return vendor_; }
    String getName() override { return name_; }
    int getStepping() override { return stepping_; }
    int getModel() override { return model_; }
    int getFamily() override { return family_; }
    int getArchitecture() override { return architecture_; }
    int getType() override { return type_; }
    int getExtendedModel() override { return extendedModel_; }
    int getExtendedFamily() override { return extendedFamily_; }
    int getBrandIndex() override { return brandIndex_; }
    int getCacheLineSize() override { return cacheLineSize_; }
    int getL2Associativity() override { return l2Associativity_; }
    int getL2CacheSize() override { return l2CacheSize_; }
    int getProcessorCount() override { return processorCount_; }
    int getCoresPerPackage() override { return coresPerPackage_; }

private:
    String vendor_;
    String name_;
    std::int32_t stepping_ = 0;
    std::int32_t model_ = 0;
    std::int32_t family_ = 0;
    std::int32_t type_ = 0;
    std::int32_t extendedModel_ = 0;
    std::int32_t extendedFamily_ = 0;
    std::int32_t brandIndex_ = 0;
    std::int32_t cacheLineSize_ = 0;
    std::int32_t l2Associativity_ = 0;
    std::int32_t l2CacheSize_ = 0;
    std::int32_t processorCount_ = 0;
    std::int32_t coresPerPackage_ = 0;
    std::int32_t architecture_ = 0;
};

}  // namespace vora::win32
