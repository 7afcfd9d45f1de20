// The library's six start-up statics, in the order of their priorities. Each registers its clean-up
// with the runtime's exit list when it is built, so they are undone in reverse: the tables first,
// the window-class name, the registry (whose clean-up the name's construction registered, being its
// first use), the plug-in's statics, the Base64 alphabet, the global mutex and, last, the shared
// mutex factory that its construction made.

#include "vora/core/startup.h"

#include "vora/core/IMutex.h"

namespace vora {

namespace {

struct GlobalMutexFirst {
    GlobalMutexFirst() { getGlobalMutex(); }
};

struct UnicodeTablesBuilt {
    // A failed build leaves empty tables, which map every code point to itself.
    UnicodeTablesBuilt() { unicodeTablesStorage.tables.buildFromPackedData(); }
    ~UnicodeTablesBuilt() { unicodeTablesStorage.tables.clear(); }
};

__attribute__((init_priority(VORA_INIT_PRIORITY_GLOBAL_MUTEX))) const GlobalMutexFirst globalMutexFirst;

}  // namespace

__attribute__((init_priority(VORA_INIT_PRIORITY_BASE64_ALPHABET)))
const std::string base64Alphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");

namespace win32 {
__attribute__((init_priority(VORA_INIT_PRIORITY_WINDOW_CLASS_NAME)))
const String messageWindowClassName(L"vora.win32.CMessageWindow.WindowClass");
}  // namespace win32

constinit UnicodeTablesStorage unicodeTablesStorage;

namespace {
__attribute__((init_priority(VORA_INIT_PRIORITY_UNICODE_TABLES))) const UnicodeTablesBuilt unicodeTablesBuilt;
}  // namespace

}  // namespace vora
