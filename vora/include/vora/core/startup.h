#pragma once

#include <string>

#include "vora/text/String.h"
#include "vora/text/UnicodeCharacterTables.h"

// The statics that the library builds when it is loaded, before any of its other code runs, and
// undoes in reverse order when it is unloaded. Their order is fixed by initialisation priority, so
// it holds also where the library is linked statically into a program or a DLL. A module that adds
// statics of its own between them (the plug-in's list of log bridges and its mutex) takes one of
// the free priorities below.
#define VORA_INIT_PRIORITY_GLOBAL_MUTEX 1010
#define VORA_INIT_PRIORITY_BASE64_ALPHABET 1020
#define VORA_INIT_PRIORITY_LOG_BRIDGE_LIST 1030
#define VORA_INIT_PRIORITY_LOG_BRIDGE_MUTEX 1040
#define VORA_INIT_PRIORITY_WINDOW_CLASS_NAME 1050
#define VORA_INIT_PRIORITY_UNICODE_TABLES 1060

namespace vora {

/// The Base64 alphabet of RFC 4648, from which decoding looks characters up.
extern const std::string base64Alphabet;

/// Holds the Unicode tables without ever destroying them: they are built at load and cleared at
/// unload by the start-up code, and a destructor of their own would run at an order of its own.
union UnicodeTablesStorage {
    UnicodeCharacterTables tables;
    constexpr UnicodeTablesStorage() : tables() {}
    ~UnicodeTablesStorage() {}
};
extern constinit UnicodeTablesStorage unicodeTablesStorage;

/// The Unicode 4.0 categories and simple case mappings, read without locks by every thread.
inline const UnicodeCharacterTables& unicodeTables() noexcept {
    return unicodeTablesStorage.tables;
}

namespace win32 {
/// The class name of every hidden message window of the process.
extern const String messageWindowClassName;
}  // namespace win32

}  // namespace vora
