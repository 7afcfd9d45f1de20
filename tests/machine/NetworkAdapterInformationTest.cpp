/*
 * Checks what CNetworkAdapterInformation takes from a GetAdaptersAddresses record and what it adds
 * from the registry entry whose NetCfgInstanceId matches the adapter name. Record supplies a
 * hand-made adapter and AdapterClass a temporary device class under HKEY_CURRENT_USER; a test
 * passes both to the constructor and then reads the getters. The last two tests use the machine's
 * own adapters and device class instead. winsock2.h has to come before windows.h, which can
 * otherwise pull in the older winsock.h with clashing declarations.
 */
#include <winsock2.h>
#include <windows.h>

#include <iphlpapi.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "support/textSupport.h"
#include "vora/stores/IValueStore.h"
#include "vora/values/CMacAddress.h"
#include "vora/win32/machine/CNetworkAdapterInformation.h"
#include "vora/win32/machine/CRegistryValueStore.h"

namespace vora::win32 {
namespace {

using vora::test::toUtf8;

/// A record as GetAdaptersAddresses lays it out, with only the fields the adapter reads set.
struct Record {
    // Zeroed first, so the fields that the constructor does not set read as null pointers, zero
    // lengths and clear flags.
    IP_ADAPTER_ADDRESSES record{};
    std::string adapterName;
    std::wstring description, friendlyName, dnsSuffix;

    // The record points into the strings of this same object. They must not be changed or moved
    // while the record is in use, and a copied Record would still point into the strings of its
    // source.
    Record(const char* name, const wchar_t* desc, const wchar_t* friendly, const wchar_t* dns = L"")
        : adapterName(name), description(desc), friendlyName(friendly), dnsSuffix(dns) {
        record.AdapterName = adapterName.data();
        record.Description = description.data();
        record.FriendlyName = friendlyName.data();
        record.DnsSuffix = dnsSuffix.data();
    }
    const IP_ADAPTER_ADDRESSES* get() const { return &record; }
};

// Written in upper case; one test below stores the same id in lower case to check that the match
// ignores case.
constexpr const char* guidA = "{6A1E5A3C-0D7B-4E51-9F3A-1B2C3D4E5F60}";

/// A device class of the test's own under HKEY_CURRENT_USER, its entries written by the test;
/// removed with everything below it when the fixture goes.
class AdapterClass {
public:
    // The process id keeps test processes running at the same time apart. Within one process each
    // fixture has the same path, so one must be gone before the next is made.
    AdapterClass()
        : path_(L"Software\\zel2-machine-adapters-" + std::to_wstring(GetCurrentProcessId())),
          store_(newObject<CRegistryValueStore>(HKEY_CURRENT_USER, stringFromPath(),
                                                IValueStore::accessRead | IValueStore::accessWrite,
                                                CRegistryValueStore::viewOwn)) {}
    // SHDeleteKeyW removes the entries below the key as well, which RegDeleteKeyW would refuse to
    // do.
    ~AdapterClass() { SHDeleteKeyW(HKEY_CURRENT_USER, path_.c_str()); }

    /// A new entry with the instance id; the Characteristics value only when given.
    P<IValueStore> entry(const char* name, const char* instanceId,
                         std::optional<std::int32_t> characteristics) {
        P<IValueStore> entry = store_->openSubStore(name, IValueStore::accessRead | IValueStore::accessWrite);
        // A null id leaves the value out altogether, which is a different case from an id that is
        // empty.
        if (instanceId) entry->setString("NetCfgInstanceId", instanceId);
        if (characteristics) entry->setInt32("Characteristics", *characteristics);
        return entry;
    }
    /// Sets a value of the entry as it stands, any type, any bytes.
    void setRaw(const wchar_t* entry, const wchar_t* name, DWORD type, const void* data, DWORD size) {
        const std::wstring key = path_ + L"\\" + entry;
        // The size is in bytes and, for a text, includes the terminating zero. A failed ASSERT
        // leaves only this helper, so the calling test goes on and reports its own mismatches too.
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, type, data, size), ERROR_SUCCESS);
    }
    // The fixture keeps ownership; the pointer is good only while the fixture lives.
    IValueStore* store() { return store_.get(); }

private:
    String stringFromPath() const { return String(path_.c_str()); }

    // Declared before store_ because members are initialised in declaration order and the store's
    // initialiser reads this path through stringFromPath.
    std::wstring path_;
    P<IValueStore> store_;
};

TEST(NetworkAdapterInformation, CopiesTheRecordAndFallsBackOnTheAdapterName) {
    const struct {
        const wchar_t* description;
        const wchar_t* friendlyName;
        const char* wantDescription;
        const char* wantFriendlyName;
    } cases[] = {
        {L"Intel(R) Ethernet \u00e9", L"Ethernet 2", "Intel(R) Ethernet \xC3\xA9", "Ethernet 2"},
        {L"", L"", guidA, guidA},
        {L"Wi-Fi adapter", L"", "Wi-Fi adapter", guidA},
    };
    // The two fallbacks are independent: in the third case the description is kept while the empty
    // friendly name alone gives way to the adapter name.
    for (const auto& c : cases) {
        Record record(guidA, c.description, c.friendlyName, L"example.test");
        const P<CNetworkAdapterInformation> adapter =
            newObject<CNetworkAdapterInformation>(record.get(), nullptr);
        EXPECT_EQ(toUtf8(adapter->getDescription()), c.wantDescription);
        EXPECT_EQ(toUtf8(adapter->getFriendlyName()), c.wantFriendlyName);
        EXPECT_EQ(toUtf8(adapter->getDnsSuffix()), "example.test");
    }
}

TEST(NetworkAdapterInformation, ReadsTheHardwareAddressAndDhcpFlag) {
    Record record(guidA, L"a", L"b");
    // Eight bytes are stored but the length says six, so 77 and 88 must not reach the address
    // text.
    const BYTE address[8] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x77, 0x88};
    std::memcpy(record.record.PhysicalAddress, address, sizeof address);
    record.record.PhysicalAddressLength = 6;
    // A second bit is set beside the DHCP flag, so the flag has to be masked out; comparing the
    // whole field with it would fail.
    record.record.Flags = CNetworkAdapterInformation::flagDhcpEnabled | 0x1;
    P<CNetworkAdapterInformation> adapter = newObject<CNetworkAdapterInformation>(record.get(), nullptr);
    EXPECT_EQ(toUtf8(adapter->getMacAddress()->toString()), "00-1A-2B-3C-4D-5E");
    EXPECT_TRUE(adapter->isDhcpEnabled());

    // No address at all reads as zeros, not as whatever the array holds.
    record.record.PhysicalAddressLength = 0;
    record.record.Flags = 0x1 | 0x8;
    // A new object is made because the changed record is to be read afresh by the constructor.
    adapter = newObject<CNetworkAdapterInformation>(record.get(), nullptr);
    EXPECT_EQ(toUtf8(adapter->getMacAddress()->toString()), "00-00-00-00-00-00");
    EXPECT_FALSE(adapter->isDhcpEnabled());
}

TEST(NetworkAdapterInformation, TellsPhysicalAndBusTypeFromItsClassEntry) {
    const std::int32_t five = 5;
    // Bit 0x4 decides: 0x84 contains it and is physical, 0x1 does not and is virtual, and an entry
    // without Characteristics counts as physical. For the bus type, a missing value gives 0, while
    // one that is present but unusable gives -1.
    const struct {
        const char* label;
        std::optional<std::int32_t> characteristics;
        const wchar_t* busTypeText;  // null: no BusType value; "dword": a REG_DWORD 5
        bool physical;
        int busType;
    } cases[] = {
        {"physical and hidden bits", 0x84, L"5", true, 5},
        {"software device", 0x1, L"5", false, 5},
        {"no Characteristics", std::nullopt, nullptr, true, 0},
        {"bus type that is no number", 0x4, L"five", true, -1},
        {"bus type of another registry type", 0x4, L"dword", true, -1},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so that the values of one case are deleted before the next
        // writes its own.
        AdapterClass adapterClass;
        // A decoy that comes first and belongs to another adapter. Taking it by mistake would give
        // physical with bus type 0, which none of the cases with a BusType value expects.
        adapterClass.entry("0000", "{00000000-0000-0000-0000-000000000001}", 0x4);
        adapterClass.entry("0001", "{6a1e5a3c-0d7b-4e51-9f3a-1b2c3d4e5f60}",
                           c.characteristics);  // lower case
        // The word dword is a marker for the table only and is not written to the registry. The
        // other texts go in as REG_SZ with their zero, so "five" takes (4 + 1) * 2 = 10 bytes.
        if (c.busTypeText && std::wstring(c.busTypeText) == L"dword")
            adapterClass.setRaw(L"0001", L"BusType", REG_DWORD, &five, sizeof five);
        else if (c.busTypeText)
            adapterClass.setRaw(L"0001", L"BusType", REG_SZ, c.busTypeText,
                                static_cast<DWORD>((wcslen(c.busTypeText) + 1) * sizeof(wchar_t)));
        Record record(guidA, L"a", L"b");
        const P<CNetworkAdapterInformation> adapter =
            newObject<CNetworkAdapterInformation>(record.get(), adapterClass.store());
        EXPECT_EQ(adapter->isPhysical(), c.physical) << c.label;
        EXPECT_EQ(adapter->isVirtual(), !c.physical) << c.label;
        EXPECT_EQ(adapter->getBusType(), c.busType) << c.label;
    }
}

TEST(NetworkAdapterInformation, WithoutItsEntryIsVirtualOnAnUnknownBus) {
    AdapterClass adapterClass;
    adapterClass.entry("0000", "{00000000-0000-0000-0000-000000000001}", 0x4);
    adapterClass.entry("0001", nullptr, 0x4);  // an entry without an instance id
    Record record(guidA, L"a", L"b");
    P<CNetworkAdapterInformation> adapter =
        newObject<CNetworkAdapterInformation>(record.get(), adapterClass.store());
    // No matching entry is not the same as a matching entry without values: that one reads as
    // physical on bus 0, this one as virtual on bus -1.
    EXPECT_FALSE(adapter->isPhysical());
    EXPECT_EQ(adapter->getBusType(), -1);

    // Nor does a record without a name take the entry that has no instance id.
    Record nameless("", L"a", L"b");
    adapter = newObject<CNetworkAdapterInformation>(nameless.get(), adapterClass.store());
    EXPECT_FALSE(adapter->isPhysical());
    EXPECT_EQ(adapter->getBusType(), -1);
}

TEST(NetworkAdapterInformation, ARegistryErrorEndsTheSearchWithWhatWasFound) {
    AdapterClass adapterClass;
    // The entry matches the adapter but starts without Characteristics; the oversized value is
    // written raw below.
    adapterClass.entry("0000", guidA, std::nullopt);
    // A Characteristics value longer than a REG_DWORD makes the store throw.
    const std::uint64_t tooLong = 0x4;
    adapterClass.setRaw(L"0000", L"Characteristics", REG_DWORD, &tooLong, sizeof tooLong);
    // Four bytes are one digit and its zero. This bus type is readable by itself, yet the test
    // expects -1, so the error in Characteristics must also keep it from being reported.
    adapterClass.setRaw(L"0000", L"BusType", REG_SZ, L"5", 4);
    Record record(guidA, L"a", L"b");
    const P<CNetworkAdapterInformation> adapter =
        newObject<CNetworkAdapterInformation>(record.get(), adapterClass.store());
    // Getting here at all shows that the store's exception does not leave the constructor.
    EXPECT_FALSE(adapter->isPhysical());
    EXPECT_EQ(adapter->getBusType(), -1);
}

/// The records of GetAdaptersAddresses in a buffer that holds them.
std::vector<unsigned char> adapterAddresses() {
    // A first guess. When it is too small the call puts the needed size here and the next round
    // resizes to it; the list can grow between two calls, hence several attempts, but a bounded
    // number.
    ULONG size = 15000;
    std::vector<unsigned char> buffer;
    for (int attempt = 0; attempt < 4; ++attempt) {
        buffer.resize(size);
        const ULONG result =
            GetAdaptersAddresses(AF_UNSPEC, GAA_FLAG_INCLUDE_PREFIX, nullptr,
                                 reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
        // The records are linked by absolute pointers into this buffer. Returning the local vector
        // moves it or builds it in place, so the memory stays where it is; a copy would have links
        // into freed memory.
        if (result == ERROR_SUCCESS) return buffer;
        if (result != ERROR_BUFFER_OVERFLOW) break;
    }
    // An empty vector stands for failure of any kind, which the caller must check before it reads
    // a record.
    return {};
}

TEST(NetworkAdapterInformation, AgreesWithTheOlderAdapterListOfTheSystem) {
    std::vector<unsigned char> addresses = adapterAddresses();
    ASSERT_FALSE(addresses.empty());
    ULONG size = 0;
    // The first call has no buffer and serves to learn the size, so the overflow error is the
    // expected answer.
    ASSERT_EQ(GetAdaptersInfo(nullptr, &size), ERROR_BUFFER_OVERFLOW);
    std::vector<unsigned char> infoBuffer(size);
    auto* infos = reinterpret_cast<IP_ADAPTER_INFO*>(infoBuffer.data());
    ASSERT_EQ(GetAdaptersInfo(infos, &size), ERROR_SUCCESS);

    int compared = 0;
    for (auto* record = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(addresses.data()); record;
         record = record->Next) {
        const IP_ADAPTER_INFO* info = infos;
        while (info && std::strcmp(info->AdapterName, record->AdapterName) != 0) info = info->Next;
        // Adapters that the older list lacks are passed over, as are those whose hardware address
        // is not six bytes long.
        if (!info || info->AddressLength != 6) continue;
        // Through the machine's own device class, as the system service makes them. (Wine's older
        // list claims DHCP for every adapter, its newer one for none: the flag is not compared.)
        const P<CNetworkAdapterInformation> adapter = newObject<CNetworkAdapterInformation>(record);
        EXPECT_EQ(adapter->getMacAddress()->getBytes(), CMacAddress(info->Address).getBytes())
            << info->AdapterName;
        EXPECT_EQ(toUtf8(adapter->getDescription()), info->Description) << info->AdapterName;
        ++compared;
    }
    // Adapters may be skipped above, so this makes sure that at least one was really compared.
    EXPECT_GT(compared, 0);
}

TEST(NetworkAdapterInformation, FindsItsEntryInTheMachinesDeviceClass) {
    // An entry of the test's own in the machine's class, for an adapter name no device has. Writing
    // below HKEY_LOCAL_MACHINE needs an administrator on Windows; the test prefix lets anyone.
    const std::wstring classKey =
        L"SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}";
    const std::wstring entryKey = classKey + L"\\zel2-machine-" + std::to_wstring(GetCurrentProcessId());
    // Remembers whether the class key was there before: RegCreateKeyExW creates missing parent
    // keys too, and the end of the test must remove only what the test brought in.
    HKEY existing = nullptr;
    const bool classExisted =
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, classKey.c_str(), 0, KEY_READ, &existing) == ERROR_SUCCESS;
    if (existing) RegCloseKey(existing);
    HKEY entry = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, entryKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &entry,
                        nullptr) != ERROR_SUCCESS)
        GTEST_SKIP() << "the device class cannot be written here";
    // An array rather than a pointer, so that sizeof gives the whole text with its zero: 39
    // characters, 78 bytes.
    const wchar_t instance[] = L"{0b5c6a21-7e4f-4d3a-9c8b-112233445566}";
    const DWORD characteristics = 0x84;
    RegSetValueExW(entry, L"NetCfgInstanceId", 0, REG_SZ, reinterpret_cast<const BYTE*>(instance),
                   sizeof instance);
    RegSetValueExW(entry, L"Characteristics", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&characteristics),
                   4);
    // Six bytes: two digits and the terminating zero, two bytes each.
    RegSetValueExW(entry, L"BusType", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"15"), 6);
    RegCloseKey(entry);

    Record record("{0B5C6A21-7E4F-4D3A-9C8B-112233445566}", L"a", L"b");
    // No store is given, so the entry is looked for in the machine's class. Its key name is not a
    // number like 0000, so the search must not depend on such names.
    const P<CNetworkAdapterInformation> adapter = newObject<CNetworkAdapterInformation>(record.get());
    EXPECT_TRUE(adapter->isPhysical());
    EXPECT_EQ(adapter->getBusType(), 15);

    // RegDeleteKeyW does not delete a key that has subkeys, so the entry goes before the class.
    // The checks above are EXPECTs, which lets a failing test still reach this cleanup.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, entryKey.c_str());
    if (!classExisted) RegDeleteKeyW(HKEY_LOCAL_MACHINE, classKey.c_str());
}

}  // namespace
}  // namespace vora::win32
