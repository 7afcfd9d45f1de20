#include "vora/win32/machine/CNetworkAdapterInformation.h"

#include "vora/core/errors.h"
#include "vora/stores/IValueStore.h"
#include "vora/stores/IValueStoreFactory.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/values/IEnum.h"

namespace vora::win32 {

namespace {

String wideText(const wchar_t* text) {
    return text ? stringFromWChar(text, -1) : String();
}

P<IValueStore> openAdapterClass() {
    CURI uri{String(CNetworkAdapterInformation::adapterClassURI)};
    return IValueStoreManager::get()->createValueStore(&uri, IValueStore::accessRead);
}

/// The entry's "BusType" text as a number: -1 for a text that is none, or for a value that is no
/// string (which the string getter reads as its default).
std::int32_t busTypeOf(IValueStore& entry) {
    if (!entry.hasValue("BusType")) return 0;
    try {
        return parseInt(entry.getString("BusType", "-1", nullptr), 10);
    } catch (const CParseError&) {
        return -1;
    }
}

}  // namespace

CNetworkAdapterInformation::CNetworkAdapterInformation(const IP_ADAPTER_ADDRESSES* record)
    : CNetworkAdapterInformation(record, nullptr) {
    const String adapterName = record->AdapterName ? String(record->AdapterName) : String();
    // The registry's failures, the store's opening included, leave the entry not found.
    try {
        const P<IValueStore> adapterClass = openAdapterClass();
        findClassEntry(adapterClass.get(), adapterName);
    } catch (const COutOfmemoryException&) {
        throw;
    } catch (const CException&) {
    }
}

CNetworkAdapterInformation::CNetworkAdapterInformation(const IP_ADAPTER_ADDRESSES* record,
                                                       IValueStore* adapterClass) {
    // The adapter's name (its GUID in braces) stands in for a description or a friendly name that
    // the record leaves empty.
    const String adapterName = record->AdapterName ? String(record->AdapterName) : String();
    description_ = wideText(record->Description);
    if (description_->isEmpty()) description_ = adapterName;
    friendlyName_ = wideText(record->FriendlyName);
    if (friendlyName_->isEmpty()) friendlyName_ = adapterName;
    dnsSuffix_ = wideText(record->DnsSuffix);
    macAddress_ = record->PhysicalAddressLength != 0 ? newObject<CMacAddress>(record->PhysicalAddress)
                                                     : newObject<CMacAddress>(String("00-00-00-00-00-00"));
    dhcpEnabled_ = (record->Flags & flagDhcpEnabled) != 0;
    try {
        findClassEntry(adapterClass, adapterName);
    } catch (const COutOfmemoryException&) {
        throw;
    } catch (const CException&) {
    }
}

void CNetworkAdapterInformation::findClassEntry(IValueStore* adapterClass, const String& adapterName) {
    // What is set before a failure stays; the callers end the search at the first error. An adapter
    // without a name is no entry's, not that of the first entry without an instance id.
    if (!adapterClass || adapterName->isEmpty()) return;
    const P<IConstEnum> names = adapterClass->enumSubStoreKeys();
    while (names->hasMoreElements()) {
        const auto* name = dynamic_cast<const IString*>(names->nextElement().get());
        if (!name) continue;
        const P<IValueStore> entry = adapterClass->openSubStore(name, IValueStore::accessRead);
        if (!entry) continue;
        const String instance = entry->getString("NetCfgInstanceId", String(), nullptr);
        if (!instance->equalsIgnoreCase(adapterName.get(), 0, -1)) continue;
        // An entry without "Characteristics" reads as -1, every bit set, and so counts as physical.
        physical_ = (entry->getInt32("Characteristics", -1, nullptr) & characteristicPhysical) != 0;
        busType_ = busTypeOf(*entry);
        return;
    }
}

}  // namespace vora::win32
