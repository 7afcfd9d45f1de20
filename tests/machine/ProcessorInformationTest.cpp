#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "support/textSupport.h"
#include "vora/text/IString.h"
#include "vora/win32/machine/CProcessorInformation.h"

namespace vora::win32 {
namespace {

using vora::test::toUtf8;

/// A processor laid as its CPUID leaves: what each (leaf, sub-leaf) answers, zeros for the rest,
/// and a record of which leaves were asked for.
struct Leaves {
    std::map<std::pair<std::uint32_t, std::uint32_t>, CpuidRegisters> answers;
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> asked;

    CProcessorInformation::Cpuid cpuid() {
        return [this](std::uint32_t leaf, std::uint32_t subLeaf) {
            ++asked[{leaf, subLeaf}];
            const auto found = answers.find({leaf, subLeaf});
            return found == answers.end() ? CpuidRegisters{} : found->second;
        };
    }
    void vendor(std::uint32_t highest, const char (&text)[13]) {
        CpuidRegisters& r = answers[{0, 0}];
        r.eax = highest;
        std::memcpy(&r.ebx, text, 4);
        std::memcpy(&r.edx, text + 4, 4);
        std::memcpy(&r.ecx, text + 8, 4);
    }
    /// The 48 bytes of leaves 0x80000002 to 0x80000004, zero-padded.
    void brand(const std::string& text) {
        char bytes[48] = {};
        std::memcpy(bytes, text.data(), std::min(text.size(), sizeof bytes));
        for (std::uint32_t i = 0; i < 3; ++i) std::memcpy(&answers[{0x80000002 + i, 0}], bytes + 16 * i, 16);
    }
};

TEST(ProcessorInformation, DecodesTheIdentificationLeaves) {
    Leaves leaves;
    leaves.vendor(0xD, "GenuineIntel");
    // Stepping 10, model 14, family 6, type 0, extended model 9, extended family 0; brand index 0x12.
    leaves.answers[{1, 0}] = {0x000906EA, 0x01100812, 0, 0};
    // Sub-leaf 0 of leaf 4: a level-1 cache, 8 - 1 cores (bits 26-31 hold 7).
    leaves.answers[{4, 0}] = {(7u << 26) | 0x121, 0, 0, 0};
    leaves.answers[{0x80000000, 0}] = {0x80000008, 0, 0, 0};
    leaves.brand("Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz");
    // Line 64 bytes, associativity field 6, 256 KB.
    leaves.answers[{0x80000006, 0}] = {0, 0, (256u << 16) | (6u << 12) | 64u, 0};

    const P<CProcessorInformation> cpu = newObject<CProcessorInformation>(leaves.cpuid(), 12, WORD{9});
    EXPECT_EQ(toUtf8(cpu->getVendor()), "GenuineIntel");
    EXPECT_EQ(toUtf8(cpu->getName()), "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz");
    EXPECT_EQ(cpu->getStepping(), 10);
    EXPECT_EQ(cpu->getModel(), 14);
    EXPECT_EQ(cpu->getFamily(), 6);
    EXPECT_EQ(cpu->getType(), 0);
    EXPECT_EQ(cpu->getExtendedModel(), 9);
    EXPECT_EQ(cpu->getExtendedFamily(), 0);
    EXPECT_EQ(cpu->getBrandIndex(), 0x12);
    EXPECT_EQ(cpu->getCoresPerPackage(), 8);
    EXPECT_EQ(cpu->getCacheLineSize(), 64);
    EXPECT_EQ(cpu->getL2Associativity(), 6);
    EXPECT_EQ(cpu->getL2CacheSize(), 256);
    EXPECT_EQ(cpu->getProcessorCount(), 12);
    EXPECT_EQ(cpu->getArchitecture(), IProcessorInformation::architectureX64);
}

TEST(ProcessorInformation, KeepsFamilyAndModelApartFromTheirExtensions) {
    Leaves leaves;
    leaves.vendor(1, "AuthenticAMD");
    // Family 15 with extended family 8 (a family-23 processor), type 2, model 1 and extended 7.
    leaves.answers[{1, 0}] = {0x00872F10, 0, 0, 0};
    const P<CProcessorInformation> cpu = newObject<CProcessorInformation>(leaves.cpuid(), 1, WORD{0});
    EXPECT_EQ(cpu->getFamily(), 15);
    EXPECT_EQ(cpu->getExtendedFamily(), 8);
    EXPECT_EQ(cpu->getModel(), 1);
    EXPECT_EQ(cpu->getExtendedModel(), 7);
    EXPECT_EQ(cpu->getType(), 2);
    EXPECT_EQ(cpu->getStepping(), 0);
}

TEST(ProcessorInformation, ReportsNothingForLeavesTheProcessorDoesNotHave) {
    Leaves leaves;
    leaves.vendor(1, "GenuineIntel");
    // Leaf 4 and the brand and cache leaves answer, but the highest leaves stop short of them.
    leaves.answers[{4, 0}] = {(3u << 26) | 0x121, 0, 0, 0};
    leaves.answers[{0x80000000, 0}] = {0x80000001, 0, 0, 0};
    leaves.brand("Should not be read");
    leaves.answers[{0x80000006, 0}] = {0, 0, (256u << 16) | 64u, 0};
    const P<CProcessorInformation> cpu = newObject<CProcessorInformation>(leaves.cpuid(), 2, WORD{0});
    EXPECT_TRUE(cpu->getName()->isEmpty());
    EXPECT_EQ(cpu->getCacheLineSize(), 0);
    EXPECT_EQ(cpu->getL2CacheSize(), 0);
    EXPECT_EQ(cpu->getCoresPerPackage(), 0);
    EXPECT_EQ(leaves.asked.count({0x80000002, 0}), 0u);
    EXPECT_EQ(leaves.asked.count({4, 0}), 0u);

    // Leaf 4 present but describing no cache gives no core count either.
    Leaves noCache;
    noCache.vendor(4, "GenuineIntel");
    noCache.answers[{4, 0}] = {(3u << 26) | 0x0F, 0, 0, 0};
    EXPECT_EQ(newObject<CProcessorInformation>(noCache.cpuid(), 2, WORD{0})->getCoresPerPackage(), 0);
}

TEST(ProcessorInformation, TrimsTheBrandText) {
    const struct {
        const char* brand;
        const char* name;
    } cases[] = {
        {"       Intel(R) Xeon(R) CPU E5-2670 0 @ 2.60GHz", "Intel(R) Xeon(R) CPU E5-2670 0 @ 2.60GHz"},
        {"AMD Ryzen 7 5800X 8-Core Processor             ", "AMD Ryzen 7 5800X 8-Core Processor"},
        {"", ""},
        // All 48 bytes used, no terminating zero in the leaves.
        {"0123456789abcdef0123456789abcdef0123456789abcdef",
         "0123456789abcdef0123456789abcdef0123456789abcdef"},
    };
    for (const auto& [brand, name] : cases) {
        Leaves leaves;
        leaves.vendor(1, "GenuineIntel");
        leaves.answers[{0x80000000, 0}] = {0x80000004, 0, 0, 0};
        leaves.brand(brand);
        EXPECT_EQ(toUtf8(newObject<CProcessorInformation>(leaves.cpuid(), 1, WORD{0})->getName()), name)
            << brand;
    }
}

TEST(ProcessorInformation, MapsTheSystemsArchitecture) {
    const struct {
        WORD architecture;
        int expected;
    } cases[] = {
        {PROCESSOR_ARCHITECTURE_INTEL, IProcessorInformation::architectureX86},
        {PROCESSOR_ARCHITECTURE_AMD64, IProcessorInformation::architectureX64},
        {PROCESSOR_ARCHITECTURE_ARM, IProcessorInformation::architectureArm},
        {PROCESSOR_ARCHITECTURE_IA64, IProcessorInformation::architectureX86},
        {12 /* ARM64 */, IProcessorInformation::architectureX86},
        {PROCESSOR_ARCHITECTURE_UNKNOWN, IProcessorInformation::architectureX86},
    };
    for (const auto& [architecture, expected] : cases)
        EXPECT_EQ(CProcessorInformation::architectureOf(architecture), expected) << architecture;
}

TEST(ProcessorInformation, ReadsThisMachine) {
    const P<CProcessorInformation> cpu = newObject<CProcessorInformation>();
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    EXPECT_EQ(cpu->getProcessorCount(), static_cast<int>(info.dwNumberOfProcessors));

    // The system's architecture, not the program's: a 32-bit program under a 64-bit system sees x64.
    BOOL wow64 = FALSE;
    ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
    const bool system64 = sizeof(void*) == 8 || wow64;
    EXPECT_EQ(cpu->getArchitecture(),
              system64 ? IProcessorInformation::architectureX64 : IProcessorInformation::architectureX86);

    // The processor's own texts, as the system keeps them in its hardware description.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", 0,
                            KEY_READ, &key),
              ERROR_SUCCESS);
    char vendor[64] = {};
    DWORD size = sizeof vendor;
    const LONG read =
        RegQueryValueExA(key, "VendorIdentifier", nullptr, nullptr, reinterpret_cast<BYTE*>(vendor), &size);
    RegCloseKey(key);
    ASSERT_EQ(read, ERROR_SUCCESS);
    EXPECT_EQ(toUtf8(cpu->getVendor()), vendor);
    EXPECT_EQ(cpu->getVendor()->getLength(), 12);
}

}  // namespace
}  // namespace vora::win32
