/*
 * Holds settings as a tree of variant maps in memory, filled from a JSON file by reload and
 * written back as one text by flush. Setters check the write flag and then change only root_, so
 * no change reaches the file before a flush. A sub-store is built around one nested map and has no
 * URI, so its own flush and reload touch no file. Values and sub-stores live under the same keys,
 * told apart only by whether the entry is a map.
 */
#include "vora/stores/CJsonValueStore.h"

#include <limits>
#include <utility>

#include "vora/core/CException.h"
#include "vora/core/errors.h"
#include "vora/core/queryInterface.h"
#include "vora/stores/CJsonParser.h"
#include "vora/stores/CJsonPrinter.h"
#include "vora/streams/IStreamManager.h"
#include "vora/system/ISystem.h"
#include "vora/text/stringConv.h"
#include "vora/values/CArray.h"
#include "vora/values/CVariant.h"

namespace vora {

namespace {

/// Writes the text's UTF-8 bytes, without a mark or a terminator, and flushes.
void writeText(IOutStream* out, const String& utf8) {
    out->write(utf8->getData(), utf8->getByteLength());
    out->flush();
}

bool isSubStore(const P<IVariant>& value) {
    return queryInterface<CVariantMap>(value.get()) != nullptr;
}

}  // namespace

// The URI must not be null, and the store keeps its own clone. The root starts as an empty map
// because reload returns early without read access, and the other methods use root_ without a null
// check.
CJsonValueStore::CJsonValueStore(IURI* uri, int accessFlags)
    : accessFlags_(accessFlags), uri_(uri->clone()), root_(newObject<CVariantMap>()) {
    reload();
}

// Used for sub-stores: uri_ stays null, which turns flush into a mere access check and reload into
// a no-op.
CJsonValueStore::CJsonValueStore(P<CVariantMap> root, int accessFlags)
    : accessFlags_(accessFlags), root_(std::move(root)) {}

void CJsonValueStore::needRead() const {
    if (!(accessFlags_ & accessRead)) throw CFileAccessDeniedError("No read access", uri_.get());
}

void CJsonValueStore::needWrite() const {
    if (!(accessFlags_ & accessWrite)) throw CFileAccessDeniedError("No write access", uri_.get());
}

// A text whose top level is not an object, such as [1, 2], yields an empty store instead of an
// error.
P<CVariantMap> CJsonValueStore::rootOf(const P<IVariant>& parsed) {
    CVariantMap* map = queryInterface<CVariantMap>(parsed.get());
    return map ? P<CVariantMap>(map) : newObject<CVariantMap>();
}

// Cuts the tie to the file: with uri_ null, a later flush writes nothing and a later reload keeps
// the loaded content.
void CJsonValueStore::load(IInStream* in) {
    // Parsed first, so that a text that fails leaves the store as it was.
    P<CVariantMap> root = rootOf(newObject<CJsonParser>()->parseStream(in));
    uri_ = nullptr;
    root_ = std::move(root);
}

// Writes the whole tree whatever the access flags are, and leaves the stream open for the caller
// to close.
void CJsonValueStore::store(IOutStream* out) {
    writeText(out, toUTF8String(newObject<CJsonPrinter>(pretty_)->print(root_.get())));
}

void CJsonValueStore::setString(const String& key, const String& value) {
    needWrite();
    root_->setString(key, value);
}

// Kept as a 64-bit integer, so a single integer class covers both widths; getInt32 checks the
// range on the way back.
void CJsonValueStore::setInt32(const String& key, std::int32_t value) {
    needWrite();
    root_->setInt64(key, value);
}

void CJsonValueStore::setInt64(const String& key, std::int64_t value) {
    needWrite();
    root_->setInt64(key, value);
}

void CJsonValueStore::setBool(const String& key, bool value) {
    needWrite();
    root_->setBool(key, value);
}

void CJsonValueStore::setDouble(const String& key, double value) {
    needWrite();
    root_->setDouble(key, value);
}

void CJsonValueStore::storeBinary(const String&, IMemoryBlock*) {
    needWrite();
    throw CException("Not implemented", String(nullStringTag));
}

void CJsonValueStore::storeBinary(const String&, const void*, int) {
    needWrite();
    throw CException("Not implemented", String(nullStringTag));
}

// In the getters, found reports that the key is present, not that its value has the type asked
// for.
String CJsonValueStore::getString(const String& key, const String& defaultValue, bool* found) {
    needRead();
    if (found) *found = root_->contains(key);
    return root_->getString(key, defaultValue);
}

// A value outside 32 bits gives the default instead of being cut: a stored 3000000000 is above
// 2147483647, so the default comes back although found is true.
std::int32_t CJsonValueStore::getInt32(const String& key, std::int32_t defaultValue, bool* found) {
    needRead();
    if (found) *found = root_->contains(key);
    const std::int64_t value = root_->getInt64(key, defaultValue);
    const bool fits = value >= std::numeric_limits<std::int32_t>::min() &&
                      value <= std::numeric_limits<std::int32_t>::max();
    return fits ? static_cast<std::int32_t>(value) : defaultValue;
}

std::int64_t CJsonValueStore::getInt64(const String& key, std::int64_t defaultValue, bool* found) {
    needRead();
    if (found) *found = root_->contains(key);
    return root_->getInt64(key, defaultValue);
}

bool CJsonValueStore::getBool(const String& key, bool defaultValue, bool* found) {
    needRead();
    if (found) *found = root_->contains(key);
    // The default travels through the text read: true becomes "true", which equals "true" and so
    // is again the default of the getBool read below.
    const String text = root_->getString(key, defaultValue ? String("true") : String("false"));
    return root_->getBool(key, text->equals("true", 0, -1));
}

double CJsonValueStore::getDouble(const String& key, double defaultValue, bool* found) {
    needRead();
    if (found) *found = root_->contains(key);
    const P<IVariant> value = root_->get(key);
    if (const auto* number = queryInterface<CVariantDouble>(value.get())) return number->get();
    // An integer must be accepted too, because the printer writes the double 2.0 as 2, which can
    // come back from a file as an integer. Beyond 2^53 the conversion may round.
    if (const auto* number = queryInterface<CVariantInt64>(value.get()))
        return static_cast<double>(number->get());
    return defaultValue;
}

P<IMemoryBlock> CJsonValueStore::loadBinary(const String&, IMemoryBlock*, IMemoryManager*) {
    needRead();
    throw CMethodNotImplementedError("CJsonValueStore::loadBinary", this, nullptr);
}

// An existing map needs only the read flag in the flags passed in. A new one needs the write flag
// there and write access on this store as well; without the write flag asked for, a missing
// sub-store is answered with null.
P<IValueStore> CJsonValueStore::openSubStore(const String& key, int accessFlags) {
    P<CVariantMap> map = root_->getMap(key, nullptr);
    if (map) {
        // The flags asked for decide, not this store's own.
        if (!(accessFlags & accessRead)) throw CFileAccessDeniedError("No read access", uri_.get());
        return newObject<CJsonValueStore>(map, accessFlags);
    }
    if (!(accessFlags & accessWrite)) return nullptr;
    needWrite();
    map = newObject<CVariantMap>();
    root_->set(key, map.get());
    return newObject<CJsonValueStore>(map, accessFlags);
}

// True for the key of a sub-store as well, since the type of the entry is not looked at;
// enumValueKeys lists such keys too.
bool CJsonValueStore::hasValue(const String& key) {
    return root_->contains(key);
}

bool CJsonValueStore::hasSubStore(const String& key) {
    return isSubStore(root_->get(key));
}

P<IConstEnum> CJsonValueStore::enumValueKeys() {
    return root_->getKeys()->enumerateConst();
}

P<IConstEnum> CJsonValueStore::enumSubStoreKeys() {
    const P<IArray> keys = root_->getKeys();
    const P<IArray> subStoreKeys = newObject<CArray>(10);
    // The map keeps no separate list of sub-stores, so each key is looked up and kept only if its
    // entry is a map.
    for (int k = 0; k < keys->getCount(); ++k) {
        IBase* key = keys->get(k);
        if (isSubStore(root_->get(String(queryInterface<IString>(key))))) subStoreKeys->add(key);
    }
    return subStoreKeys->enumerateConst();
}

void CJsonValueStore::removeValue(const String& key) {
    needWrite();
    root_->remove(key);
}

void CJsonValueStore::removeSubStore(const String& key) {
    needWrite();
    root_->remove(key);
}

void CJsonValueStore::flush() {
    needWrite();
    if (!uri_) return;
    // The text is complete before the stream is opened, so a failure while printing never touches
    // the file.
    const String text = toUTF8String(newObject<CJsonPrinter>(pretty_)->print(root_.get()));
    // The old file stays whole until the new text is all on disk: a flush that fails half-way, on a
    // full disk say, loses no setting.
    const P<IOutStream> out = IStreamManager::get()->openOutStream(uri_.get(), IStreamFactory::shareNone,
                                                                   IStreamFactory::replaceOnClose, false);
    writeText(out.get(), text);
    out->close();
}

// Drops changes that were not flushed. A missing file gives an empty store, not an error.
// Sub-stores opened earlier keep the map they were given and do not see the new tree, so they have
// to be opened again.
void CJsonValueStore::reload() {
    if (!uri_ || !(accessFlags_ & accessRead)) return;
    // Parsed first, so that a file that fails leaves the store as it was.
    P<CVariantMap> root = ISystem::get()->fileExists(uri_.get())
                              ? rootOf(newObject<CJsonParser>()->parseFile(uri_.get()))
                              : newObject<CVariantMap>();
    root_ = std::move(root);
}

// Adds to the target without clearing it, so its other keys stay. A value that none of the casts
// below takes, such as an array, is passed over.
void CJsonValueStore::assignTo(IValueStore* target) {
    const P<IArray> keys = root_->getKeys();
    for (int k = 0; k < keys->getCount(); ++k) {
        const String key(queryInterface<IString>(keys->get(k)));
        const P<IVariant> value = root_->get(key);
        IVariant* item = value.get();
        if (const auto* number = queryInterface<CVariantInt64>(item)) {
            target->setInt64(key, number->get());
        } else if (const auto* wide = queryInterface<CVariantUInt64>(item)) {
            // The same bits read as signed, as the printer does: 18446744073709551615 arrives as
            // -1.
            target->setInt64(key, static_cast<std::int64_t>(wide->get()));
        } else if (const auto* text = queryInterface<CVariantString>(item)) {
            target->setString(key, text->get());
        } else if (const auto* real = queryInterface<CVariantDouble>(item)) {
            target->setDouble(key, real->get());
        } else if (const auto* flag = queryInterface<CVariantBoolean>(item)) {
            target->setBool(key, flag->get());
        } else if (queryInterface<CVariantMap>(item)) {
            // Both flags are asked for because a JSON target needs read to open an existing
            // sub-store and write to create one.
            const P<IValueStore> into = target->openSubStore(key, accessRead | accessWrite);
            // The nested map is opened for reading whatever this store's own flags are, and the
            // recursion then copies it level by level.
            if (into) openSubStore(key, accessRead)->assignTo(into.get());
        }
    }
}

}  // namespace vora
