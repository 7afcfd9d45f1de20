/*
 * Gathers facts about input and output paths and turns them into a reason to refuse a job, before
 * any work begins. inspectPath and sameFile ask Windows; refusePaths only weighs what it is given,
 * so its answer depends on its arguments alone. openToRead then opens a file for reading, or
 * throws with the system's message.
 */
#include "zel2/host/pathChecks.h"

#include <windows.h>

#include <vector>

#include "vora/win32/base/win32Toolkit.h"
#include "zel2/host/hostError.h"
#include "zel2/host/wideText.h"

namespace zel2::host {

namespace {

std::wstring fullPath(const std::wstring& path) {
    std::vector<wchar_t> full(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        // A path Windows cannot expand is used as given, so the comparison in sameFile still has
        // something to work on.
        if (length == 0) return path;
        if (length < full.size()) return {full.data(), length};
        full.resize(length + 1);
    }
}

/// The file's volume and index, or false when it does not open.
bool fileIdentity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& information) {
    // Access 0 asks for the file's attributes only, so it does not need the right to read the
    // content. FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder as well.
    const vora::win32::UniqueHandle file(
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file && GetFileInformationByHandle(file.get(), &information);
}

}  // namespace

vora::win32::UniqueHandle openToRead(const std::wstring& path) {
    // Sharing for reading only keeps others from opening the file for writing while it is read; it
    // also makes the open fail if someone is already writing.
    vora::win32::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                               OPEN_EXISTING,
                                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) throwHostError(L"cannot open " + path + L": " + systemMessage(GetLastError()));
    return file;
}

PathFacts inspectPath(const std::wstring& path) {
    PathFacts facts;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return facts;
    facts.exists = true;
    facts.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    facts.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    if (!facts.folder) {
        // Attributes can often be read where the content cannot, so only a trial open shows a
        // denied or locked file. The handle is closed again at once.
        const vora::win32::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) facts.unreadable = systemMessage(GetLastError());
    }
    return facts;
}

bool sameFile(const std::wstring& first, const std::wstring& second) {
    const std::wstring a = fullPath(first);
    const std::wstring b = fullPath(second);
    // Settles paths that differ only in case or in being relative, and works even when neither
    // file exists yet.
    if (CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                             TRUE) == CSTR_EQUAL)
        return true;
    BY_HANDLE_FILE_INFORMATION one{};
    BY_HANDLE_FILE_INFORMATION other{};
    // Catches one file reached by two names, such as a hard link. An output that does not exist
    // yet fails to open and so counts as different.
    return fileIdentity(a, one) && fileIdentity(b, other) &&
           one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
           one.nFileIndexHigh == other.nFileIndexHigh && one.nFileIndexLow == other.nFileIndexLow;
}

std::wstring refusePaths(const std::wstring& input, const PathFacts& in, const std::wstring& output,
                         const PathFacts& out, bool outputIsInput, const PathRules& rules) {
    // The first objection wins and an empty string means none. Existence comes first because the
    // other facts about the input mean nothing without it.
    if (!in.exists) return L"no such file: " + input;
    if (in.folder) return input + L" is a folder, not a file";
    if (!in.unreadable.empty()) return L"cannot read " + input + L": " + in.unreadable;
    // A null emptyInput means the job accepts an empty file; otherwise it holds the reason why
    // not.
    if (in.size == 0 && rules.emptyInput) return input + L" is empty: " + rules.emptyInput;
    if (out.folder) return output + L" is a folder: name a file to write";
    if (outputIsInput)
        return (output == input ? output + L" is both IN and OUT"
                                : L"OUT " + output + L" is the same file as IN " + input) +
               L": name another file for OUT";
    return L"";
}

}  // namespace zel2::host
