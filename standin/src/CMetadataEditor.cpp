/*
 * Reads a media file's duration once, at Open, and answers attribute queries from that stored
 * number. The file object is local to Open and is closed before the call returns. open_ and
 * duration_ change together under the mutex, and the other calls need an Open that succeeded.
 */
#include "CMetadataEditor.h"

#include <nserror.h>

#include <cstring>
#include <memory>
#include <string>

#include "CMediaFile.h"
#include "zel2_standin/sdkAdditions.h"

namespace zel2::standin {

namespace {
constexpr const char* kName = "IWMMetadataEditor";
}

CMetadataEditor::CMetadataEditor() : TComObject(kName) {}

HRESULT CMetadataEditor::Open(const WCHAR* path) {
    if (!path) return E_POINTER;
    if (HRESULT failure = injectedFailure(kName, "Open"); FAILED(failure)) return failure;
    return guarded([&] {
        std::unique_ptr<CMediaFile> file;
        // Done before the lock is taken, so a slow file does not hold up other calls. When it
        // fails, an earlier opening and its duration stay in force.
        if (HRESULT result = CMediaFile::open(std::wstring(path), file); FAILED(result)) return result;
        std::lock_guard lock(mutex_);
        duration_ = file->duration();
        open_ = true;
        return S_OK;
    });
}

HRESULT CMetadataEditor::Close() {
    std::lock_guard lock(mutex_);
    if (!open_) return NS_E_INVALID_REQUEST;
    if (HRESULT failure = injectedFailure(kName, "Close"); FAILED(failure)) return failure;
    open_ = false;
    duration_ = 0;
    return S_OK;
}

HRESULT CMetadataEditor::Flush() {
    std::lock_guard lock(mutex_);
    if (!open_) return NS_E_INVALID_REQUEST;
    return injectedFailure(kName, "Flush");
}

HRESULT CMetadataEditor::GetAttributeByName(WORD* streamNumber, LPCWSTR name, WMT_ATTR_DATATYPE* type,
                                            BYTE* value, WORD* length) {
    if (!streamNumber || !name || !type || !length) return E_POINTER;
    std::lock_guard lock(mutex_);
    if (!open_) return NS_E_INVALID_REQUEST;
    if (HRESULT failure = injectedFailure("IWMHeaderInfo", "GetAttributeByName"); FAILED(failure))
        return failure;
    if (*streamNumber != 0 || std::wstring_view(name) != L"Duration") return ASF_E_NOTFOUND;
    *type = WMT_TYPE_QWORD;
    const WORD size = sizeof duration_;
    // A null value is a size query: *length is not checked and becomes 8. A 4-byte buffer fails,
    // with *length set to 8 for the next try.
    if (value && *length < size) {
        *length = size;
        return ASF_E_BUFFERTOOSMALL;
    }
    *length = size;
    if (value) std::memcpy(value, &duration_, size);
    return S_OK;
}

}  // namespace zel2::standin
