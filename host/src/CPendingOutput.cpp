/*
 * Output grows under a temporary name beside the target and gets the target's name only in commit,
 * so a failed run leaves an existing file alone. The constructor refuses a folder and tries the
 * temporary name out; commit needs a file with something in it before it moves it; the destructor
 * deletes the temporary file unless commit went through.
 */
#include "zel2/host/CPendingOutput.h"

#include <windows.h>

#include "vora/win32/base/win32Toolkit.h"
#include "zel2/host/hostError.h"
#include "zel2/host/wideText.h"

namespace zel2::host {

// The extension stays last: a.wma with the tag 12 becomes a.12.partial.wma.
std::wstring temporaryNameBeside(const std::wstring& path, const std::wstring& tag) {
    const std::size_t name = path.find_last_of(L"\\/:") + 1;  // 0 when the path is a bare name
    const std::size_t dot = path.find_last_of(L'.');
    // A dot in a folder's name, or one that begins the file name, starts no extension; the suffix
    // then goes at the very end.
    const std::size_t extension = dot != std::wstring::npos && dot > name ? dot : path.size();
    return path.substr(0, extension) + L"." + tag + L".partial" + path.substr(extension);
}

CPendingOutput::CPendingOutput(std::wstring path)
    : path_(std::move(path)),
      temporaryPath_(temporaryNameBeside(path_, std::to_wstring(GetCurrentProcessId()))),
      deletedWhenInterrupted_(temporaryPath_) {
    const DWORD attributes = GetFileAttributesW(path_.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throwHostError(path_ + L" is a folder: name a file to write");
    // The writer reports a folder it cannot write in only by an error number; making the file here
    // first gives the system's own reason. The writer makes the file again itself.
    const vora::win32::UniqueHandle probe(
        CreateFileW(temporaryPath_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    // When the probe opens, its file vanishes again as the handle closes at the end of the
    // constructor.
    if (!probe) throwHostError(L"cannot write " + path_ + L": " + systemMessage(GetLastError()));
}

CPendingOutput::~CPendingOutput() {
    if (!committed_) DeleteFileW(temporaryPath_.c_str());
}

void CPendingOutput::commit() {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(temporaryPath_.c_str(), GetFileExInfoStandard, &data))
        throwHostError(L"the plug-in wrote no file for " + path_ + L": " + systemMessage(GetLastError()));
    if (data.nFileSizeHigh == 0 && data.nFileSizeLow == 0)
        throwHostError(L"the plug-in left " + path_ + L" empty: " + path_ + L" stays as it was");
    if (!MoveFileExW(temporaryPath_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING))
        throwHostError(L"cannot move " + temporaryPath_ + L" to " + path_ + L": " +
                       systemMessage(GetLastError()));
    // Set only after the move, so a throw above leaves the temporary file for the destructor to
    // delete.
    committed_ = true;
}

}  // namespace zel2::host
