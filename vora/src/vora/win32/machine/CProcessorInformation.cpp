#include "vora/win32/machine/CProcessorInformation.h"

#include <cpuid.h>

#include <cstring>

#include "vora/text/IString.h"
#include "vora/text/stringConv.h"

namespace vora::win32 {

namespace {

static_assert(sizeof(CpuidRegisters) == 16, "a leaf's registers are 16 bytes of brand text");

std::int32_t bits(std::uint32_t value, int first, int count) {
    return static_cast<std::int32_t>((value >> first) & ((1u << count) - 1));
}

/// Up to the first zero byte of at most length bytes, as 8-bit text.
String byteText(const char* bytes, std::size_t length) {
    return stringFromCP(bytes, static_cast<int>(strnlen(bytes, length)));
}

}  // namespace

CProcessorInformation::CProcessorInformation() : CProcessorInformation(&CProcessorInformation::cpuid, 0, 0) {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    processorCount_ = static_cast<std::int32_t>(info.dwNumberOfProcessors);
    SYSTEM_INFO native{};
    GetNativeSystemInfo(&native);
    architecture_ = architectureOf(native.wProcessorArchitecture);
}

CProcessorInformation::CProcessorInformation(const Cpuid& cpuid, int processorCount, WORD nativeArchitecture)
    : processorCount_(processorCount), architecture_(architectureOf(nativeArchitecture)) {
    const CpuidRegisters basic = cpuid(0, 0);
    const std::uint32_t highestBasic = basic.eax;
    char vendor[12];
    std::memcpy(vendor, &basic.ebx, 4);
    std::memcpy(vendor + 4, &basic.edx, 4);
    std::memcpy(vendor + 8, &basic.ecx, 4);
    vendor_ = byteText(vendor, sizeof vendor);

    if (highestBasic >= 1) {
        const CpuidRegisters leaf1 = cpuid(1, 0);
        stepping_ = bits(leaf1.eax, 0, 4);
        model_ = bits(leaf1.eax, 4, 4);
        family_ = bits(leaf1.eax, 8, 4);
        type_ = bits(leaf1.eax, 12, 2);
        extendedModel_ = bits(leaf1.eax, 16, 4);
        extendedFamily_ = bits(leaf1.eax, 20, 8);
        brandIndex_ = bits(leaf1.ebx, 0, 8);
    }
    // A leaf above the highest is not asked for: some processors answer it with the data of the
    // highest leaf, which would read as a cache description.
    if (highestBasic >= 4) {
        // Sub-leaf 0 describes a cache when bits 4-7 of EAX (its level, chiefly) are not all 0; a
        // processor without caches to describe has no core count here.
        const CpuidRegisters caches = cpuid(4, 0);
        if (bits(caches.eax, 4, 4) != 0) coresPerPackage_ = bits(caches.eax, 26, 6) + 1;
    }

    const std::uint32_t highestExtended = cpuid(extendedLeaves, 0).eax;
    if (highestExtended >= extendedLeaves + 4) {
        char brand[64] = {};
        for (std::uint32_t i = 0; i < 3; ++i) {
            const CpuidRegisters part = cpuid(extendedLeaves + 2 + i, 0);
            std::memcpy(brand + 16 * i, &part, sizeof part);
        }
        // Some processors pad the brand text at the front.
        name_ = byteText(brand, sizeof brand)->trim(' ');
    }
    if (highestExtended >= extendedLeaves + 6) {
        const CpuidRegisters cache = cpuid(extendedLeaves + 6, 0);
        cacheLineSize_ = bits(cache.ecx, 0, 8);
        l2Associativity_ = bits(cache.ecx, 12, 4);
        l2CacheSize_ = bits(cache.ecx, 16, 16);
    }
}

CpuidRegisters CProcessorInformation::cpuid(std::uint32_t leaf, std::uint32_t subLeaf) {
    CpuidRegisters registers;
    __cpuid_count(leaf, subLeaf, registers.eax, registers.ebx, registers.ecx, registers.edx);
    return registers;
}

int CProcessorInformation::architectureOf(WORD processorArchitecture) {
    switch (processorArchitecture) {
        case PROCESSOR_ARCHITECTURE_AMD64:
            return architectureX64;
        case PROCESSOR_ARCHITECTURE_ARM:
            return architectureArm;
        default:
            return architectureX86;
    }
}

}  // namespace vora::win32
