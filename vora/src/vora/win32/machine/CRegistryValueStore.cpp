#include "vora/win32/machine/CRegistryValueStore.h"

#include <windows.h>

#include <shlwapi.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "vora/core/errors.h"
#include "vora/core/queryInterface.h"
#include "vora/streams/CMemoryBlock.h"
#include "vora/streams/IMemoryManager.h"
#include "vora/text/CStringFormat.h"
#include "vora/text/stringConv.h"
#include "vora/values/CConstArray.h"
#include "vora/values/CEmptyEnum.h"
#include "vora/win32/base/win32Error.h"
#include "vora/win32/base/win32Toolkit.h"
#include "vora/win32/system/IWin32System.h"

namespace vora::win32 {

namespace {

const String noContext{nullStringTag};

/// The room for names at least, in characters, and the terminator's.
constexpr DWORD shortestNameBuffer = 2048;
constexpr DWORD terminatorRoom = 2;

REGSAM accessMask(int accessFlags, std::uint8_t view) {
    REGSAM mask = 0;
    if (accessFlags & IValueStore::accessRead) mask |= KEY_READ;
    if (accessFlags & IValueStore::accessWrite) mask |= KEY_WRITE;
    // View 1 is KEY_WOW64_64KEY (0x0100), view 2 KEY_WOW64_32KEY (0x0200).
    return mask | (static_cast<REGSAM>(view) << 8);
}

P<IMemoryBlock> newBlock(int size, IMemoryManager* memoryManager) {
    if (memoryManager) return memoryManager->getBlock(size);
    return newObject<CMemoryBlock>(size, nullptr);
}

}  // namespace

CRegistryValueStore::CRegistryValueStore(HKEY root, const String& keyPath, int accessFlags, std::uint8_t view)
    : accessFlags_(accessFlags), view_(view) {
    const REGSAM mask = accessMask(accessFlags, view);
    if (accessFlags & accessWrite) {
        key_.reset(createKey(root, keyPath, mask));
        return;
    }
    const LONG result = RegOpenKeyExW(root, WideText(keyPath).get(), 0, mask, key_.put());
    if (result == ERROR_FILE_NOT_FOUND) {
        key_.reset();
        return;
    }
    checkWin32Code(result);
}

CRegistryValueStore::~CRegistryValueStore() = default;

HKEY CRegistryValueStore::getRootKey(const String& name) {
    const struct {
        const char* name;
        HKEY key;
    } roots[] = {
        {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
        {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
        {"HKEY_USERS", HKEY_USERS},
    };
    for (const auto& root : roots) {
        if (name->equals(root.name, 0, -1)) return root.key;
    }
    throw CError(String("Unknown registry base key: ") + name, String(nullStringTag));
}

HKEY CRegistryValueStore::createKey(HKEY root, const String& path, REGSAM access) {
    HKEY key = nullptr;
    const WideText widePath(path);
    LONG result = RegCreateKeyExW(root, widePath.get(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                                  &key, nullptr);
    if (result == ERROR_FILE_NOT_FOUND) {
        const int lastSeparator =
            path->getLength() > 0 ? path->findLast(CodePoint('\\'), path->getLength() - 1).charIndex : -1;
        if (lastSeparator >= 0) {
            const UniqueKey parent(createKey(root, path.slice(0, lastSeparator), access));
            result = RegCreateKeyExW(root, widePath.get(), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                     nullptr, &key, nullptr);
        }
    }
    checkWin32Code(result);
    return key;
}

void CRegistryValueStore::writeValue(const String& name, DWORD type, const void* data, DWORD byteCount) {
    if (!key_) throwWin32Error(ERROR_ACCESS_DENIED, noContext, nullptr);
    checkWin32Code(
        RegSetValueExW(key_.get(), WideText(name).get(), 0, type, static_cast<const BYTE*>(data), byteCount));
}

void CRegistryValueStore::load(IInStream*) {
    throw CMethodNotImplementedError("CRegistryValueStore::load", nullptr, nullptr);
}

void CRegistryValueStore::store(IOutStream*) {
    throw CMethodNotImplementedError("CRegistryValueStore::store", nullptr, nullptr);
}

void CRegistryValueStore::setString(const String& key, const String& value) {
    const WideText wide(value);
    writeValue(key, REG_SZ, wide.get(), static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
}

void CRegistryValueStore::setInt32(const String& key, std::int32_t value) {
    const DWORD data = static_cast<DWORD>(value);
    writeValue(key, REG_DWORD, &data, sizeof data);
}

void CRegistryValueStore::setInt64(const String& key, std::int64_t value) {
    writeValue(key, REG_QWORD, &value, sizeof value);
}

void CRegistryValueStore::setBool(const String& key, bool value) {
    const DWORD data = value ? 1 : 0;
    writeValue(key, REG_DWORD, &data, sizeof data);
}

void CRegistryValueStore::setDouble(const String& key, double value) {
    writeValue(key, REG_BINARY, &value, sizeof value);
}

void CRegistryValueStore::storeBinary(const String& key, IMemoryBlock* block) {
    if (!block) throw CInvalidArgError("block", "CRegistryValueStore::storeBinary", this, nullptr);
    storeBinary(key, block->getData(), block->getSize());
}

void CRegistryValueStore::storeBinary(const String& key, const void* data, int length) {
    if (length < 0 || (length > 0 && !data))
        throw CInvalidArgError("length", "CRegistryValueStore::storeBinary", this, nullptr);
    writeValue(key, REG_BINARY, data, static_cast<DWORD>(length));
}

bool CRegistryValueStore::readFixedValue(const String& name, DWORD expectedType, void* buffer,
                                         DWORD expectedSize, bool* found) {
    bool read = false;
    if (key_) {
        const WideText wideName(name);
        DWORD type = REG_NONE;
        DWORD size = expectedSize;
        LONG result =
            RegQueryValueExW(key_.get(), wideName.get(), nullptr, &type, static_cast<BYTE*>(buffer), &size);
        if (result == ERROR_MORE_DATA) {
            // Too long for the type: damaged when it has the type, of another type otherwise, so
            // that a string reads as absent whatever its length.
            result = RegQueryValueExW(key_.get(), wideName.get(), nullptr, &type, nullptr, nullptr);
            if (result == ERROR_SUCCESS && type == expectedType) result = ERROR_MORE_DATA;
        } else if (result == ERROR_SUCCESS) {
            read = type == expectedType && size == expectedSize;
        }
        if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND) checkWin32Code(result);
    }
    if (found) *found = read;
    return read;
}

P<IMemoryBlock> CRegistryValueStore::readValueData(const String& name, DWORD expectedType, bool* found,
                                                   IMemoryManager* memoryManager) {
    P<IMemoryBlock> block;
    if (key_) {
        const WideText wideName(name);
        DWORD type = REG_NONE;
        DWORD size = 0;
        LONG result = RegQueryValueExW(key_.get(), wideName.get(), nullptr, &type, nullptr, &size);
        // The value may grow between asking for its size and reading it: then read again.
        while (result == ERROR_SUCCESS && type == expectedType) {
            P<IMemoryBlock> data = newBlock(static_cast<int>(size), memoryManager);
            BYTE none = 0;
            BYTE* bytes = size > 0 ? static_cast<BYTE*>(data->getData()) : &none;
            DWORD read = size;
            result = RegQueryValueExW(key_.get(), wideName.get(), nullptr, &type, bytes, &read);
            if (result == ERROR_MORE_DATA) {
                size = read;
                result = ERROR_SUCCESS;
                continue;
            }
            if (result == ERROR_SUCCESS && type == expectedType) {
                data->setSize(static_cast<int>(read));
                block = data;
            }
            break;
        }
        if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND) checkWin32Code(result);
    }
    if (found) *found = block != nullptr;
    return block;
}

String CRegistryValueStore::readText(const String& name, DWORD type, const String& defaultValue,
                                     bool* found) {
    const P<IMemoryBlock> data = readValueData(name, type, found, nullptr);
    if (!data || data->getSize() < static_cast<int>(sizeof(wchar_t))) {
        if (found) *found = false;
        return defaultValue;
    }
    const auto* units = static_cast<const wchar_t*>(data->getData());
    int length = data->getSize() / static_cast<int>(sizeof(wchar_t));
    // The registry does not insist on the terminator, so only a terminator is taken off.
    if (units[length - 1] == L'\0') --length;
    return stringFromWChar(units, length);
}

String CRegistryValueStore::getString(const String& key, const String& defaultValue, bool* found) {
    return readText(key, REG_SZ, defaultValue, found);
}

std::int32_t CRegistryValueStore::getInt32(const String& key, std::int32_t defaultValue, bool* found) {
    DWORD value = 0;
    return readFixedValue(key, REG_DWORD, &value, sizeof value, found) ? static_cast<std::int32_t>(value)
                                                                       : defaultValue;
}

std::int64_t CRegistryValueStore::getInt64(const String& key, std::int64_t defaultValue, bool* found) {
    std::int64_t value = 0;
    return readFixedValue(key, REG_QWORD, &value, sizeof value, found) ? value : defaultValue;
}

bool CRegistryValueStore::getBool(const String& key, bool defaultValue, bool* found) {
    DWORD value = 0;
    return readFixedValue(key, REG_DWORD, &value, sizeof value, found) ? value != 0 : defaultValue;
}

double CRegistryValueStore::getDouble(const String& key, double defaultValue, bool* found) {
    double value = 0.0;
    return readFixedValue(key, REG_BINARY, &value, sizeof value, found) ? value : defaultValue;
}

P<IMemoryBlock> CRegistryValueStore::loadBinary(const String& key, IMemoryBlock* defaultValue,
                                                IMemoryManager* memoryManager) {
    P<IMemoryBlock> block = readValueData(key, REG_BINARY, nullptr, memoryManager);
    return block ? block : P<IMemoryBlock>(defaultValue);
}

P<IValueStore> CRegistryValueStore::openSubStore(const String& key, int accessFlags) {
    if (!key_) return nullptr;
    const P<CRegistryValueStore> sub = newObject<CRegistryValueStore>(key_.get(), key, accessFlags, view_);
    if (!sub->key_) return nullptr;
    return sub;
}

bool CRegistryValueStore::hasValue(const String& key) {
    return key_ && RegQueryValueExW(key_.get(), WideText(key).get(), nullptr, nullptr, nullptr, nullptr) ==
                       ERROR_SUCCESS;
}

bool CRegistryValueStore::hasSubStore(const String& key) {
    if (!key_) return false;
    UniqueKey sub;
    return RegOpenKeyExW(key_.get(), WideText(key).get(), 0, accessMask(0, view_) | KEY_QUERY_VALUE,
                         sub.put()) == ERROR_SUCCESS;
}

P<IConstEnum> CRegistryValueStore::enumNames(bool subKeys) {
    if (!key_) return newObject<CEmptyEnum>();
    DWORD longestSubKey = 0;
    DWORD longestValue = 0;
    checkWin32Code(RegQueryInfoKeyW(key_.get(), nullptr, nullptr, nullptr, nullptr, &longestSubKey, nullptr,
                                    nullptr, &longestValue, nullptr, nullptr, nullptr));
    std::vector<wchar_t> name(std::max(2 * (subKeys ? longestSubKey : longestValue), shortestNameBuffer) +
                              terminatorRoom);
    const P<CConstArray> names = newObject<CConstArray>();
    for (DWORD index = 0;;) {
        DWORD length = static_cast<DWORD>(name.size());
        const LONG result =
            subKeys
                ? RegEnumKeyExW(key_.get(), index, name.data(), &length, nullptr, nullptr, nullptr, nullptr)
                : RegEnumValueW(key_.get(), index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS) break;
        if (result == ERROR_MORE_DATA) {
            // A longer name was added meanwhile.
            name.resize(name.size() * 2);
            continue;
        }
        checkWin32Code(result);
        names->add(stringFromWChar(name.data(), static_cast<int>(length)).get());
        ++index;
    }
    return names->enumerateConst();
}

P<IConstEnum> CRegistryValueStore::enumValueKeys() {
    return enumNames(false);
}

P<IConstEnum> CRegistryValueStore::enumSubStoreKeys() {
    return enumNames(true);
}

void CRegistryValueStore::removeValue(const String& key) {
    if (!key_) throwWin32Error(ERROR_FILE_NOT_FOUND, noContext, nullptr);
    const LONG result = RegDeleteValueW(key_.get(), WideText(key).get());
    if (result != ERROR_FILE_NOT_FOUND) checkWin32Code(result);
}

void CRegistryValueStore::removeSubStore(const String& key) {
    if (!key_) throwWin32Error(ERROR_FILE_NOT_FOUND, noContext, nullptr);
    if (key->isEmpty()) throw CInvalidArgError("key", "CRegistryValueStore::removeSubStore", this, nullptr);
    IBase* system = ISystem::get().get();
    auto* win32System = queryInterface<IWin32System>(system);
    if (!win32System) throw CCastError(system, typeid(IWin32System));
    const WideText name(key);
    // Before NT the plain deletion takes the sub-keys along; on NT it refuses a key that has any.
    const LONG result = win32System->isWindowsNT() ? static_cast<LONG>(SHDeleteKeyW(key_.get(), name.get()))
                                                   : RegDeleteKeyW(key_.get(), name.get());
    if (result != ERROR_FILE_NOT_FOUND) checkWin32Code(result);
}

void CRegistryValueStore::assignTo(IValueStore* target) {
    for (const P<IConstEnum> names = enumValueKeys(); names->hasMoreElements();) {
        const String name(dynamic_cast<const IString*>(names->nextElement().get()));
        DWORD type = REG_NONE;
        const LONG result =
            RegQueryValueExW(key_.get(), WideText(name).get(), nullptr, &type, nullptr, nullptr);
        if (result != ERROR_SUCCESS) {
            CStringFormat message("CRegistryValueStore::assignTo failed with '%d'");
            message << static_cast<int>(result);
            throw CException(message.toString(), String(nullStringTag));
        }
        switch (type) {
            case REG_SZ:
            case REG_EXPAND_SZ:
                target->setString(name, readText(name, type, String(), nullptr));
                break;
            case REG_BINARY:
                if (const P<IMemoryBlock> data = readValueData(name, REG_BINARY, nullptr, nullptr))
                    target->storeBinary(name, data.get());
                break;
            case REG_DWORD: {
                DWORD value = 0;
                if (readFixedValue(name, REG_DWORD, &value, sizeof value, nullptr))
                    target->setInt32(name, static_cast<std::int32_t>(value));
                break;
            }
            case REG_DWORD_BIG_ENDIAN: {
                // Copied as the number it stands for.
                unsigned char b[4] = {};
                if (readFixedValue(name, REG_DWORD_BIG_ENDIAN, b, sizeof b, nullptr))
                    target->setInt32(name,
                                     static_cast<std::int32_t>((DWORD{b[0]} << 24) | (DWORD{b[1]} << 16) |
                                                               (DWORD{b[2]} << 8) | DWORD{b[3]}));
                break;
            }
            case REG_QWORD: {
                std::int64_t value = 0;
                if (readFixedValue(name, REG_QWORD, &value, sizeof value, nullptr))
                    target->setInt64(name, value);
                break;
            }
            default:
                break;
        }
    }
    for (const P<IConstEnum> names = enumSubStoreKeys(); names->hasMoreElements();) {
        const String name(dynamic_cast<const IString*>(names->nextElement().get()));
        const P<IValueStore> source = openSubStore(name, accessRead);
        const P<IValueStore> copy = target->openSubStore(name, accessWrite);
        if (!source) continue;  // removed meanwhile
        if (!copy)
            throw CInvalidObjectStateError("the target made no sub-store for " + name, target, nullptr);
        source->assignTo(copy.get());
    }
}

}  // namespace vora::win32
