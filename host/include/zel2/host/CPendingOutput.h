#pragma once

#include <string>

#include "zel2/host/interruption.h"

namespace zel2::host {

/// The name a writer writes to until its file is complete: a temporary file beside the output, with
/// the output's extension (the plug-in tells the kind of file by it), which commit moves over the
/// output. So an existing file of that name is replaced only by a complete one. The destructor
/// deletes the temporary file unless commit succeeded. One thread at a time.
class CPendingOutput {
public:
    /// Throws vora::CError saying why the output cannot be written: it is a folder, or its folder
    /// takes no new file (missing, read-only, full). Nothing is left behind by the check.
    explicit CPendingOutput(std::wstring path);
    ~CPendingOutput();
    CPendingOutput(const CPendingOutput&) = delete;
    CPendingOutput& operator=(const CPendingOutput&) = delete;

    const std::wstring& path() const { return path_; }
    const std::wstring& temporaryPath() const { return temporaryPath_; }
    /// Moves the temporary file over the output. Throws vora::CError when the writer left no file
    /// or an empty one, or the move fails; the output is then as it was.
    void commit();

private:
    const std::wstring path_;
    const std::wstring temporaryPath_;
    const CTemporaryFileName deletedWhenInterrupted_;
    bool committed_ = false;
};

/// "D:\a\out.wmv" becomes "D:\a\out.<tag>.partial.wmv": the same folder and extension.
std::wstring temporaryNameBeside(const std::wstring& path, const std::wstring& tag);

}  // namespace zel2::host
