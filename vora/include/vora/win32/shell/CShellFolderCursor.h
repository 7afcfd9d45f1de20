#pragma once

#include <windows.h>

#include <shlobj.h>
#include <wrl/client.h>

#include "vora/core/P.h"
#include "vora/files/IFileObjectCursor.h"
#include "vora/values/IArray.h"
#include "vora/win32/shell/CShellFileObject.h"

namespace vora {
class IURI;
}  // namespace vora

namespace vora::win32 {

/// A walk over the children of a folder of the shell's namespace, named by a "file" or a "shellid"
/// URI; the cursor is the CShellFileObject of its current child. The first next reads the whole
/// enumeration, so later changes to the folder are not seen. Children of the desktop that are the
/// Computer or the Network folder come first, Computer before Network; all others follow in the
/// shell's order. Children whose attributes or names the shell cannot give are skipped.
///
/// One thread at a time, one that has initialised COM.
class CShellFolderCursor final : public CShellFileObject, public virtual IFileObjectCursor {
public:
    /// Throws CURITypeNotSupportedError for a URI that is neither "file" nor "shellid", and the
    /// errors of parsing and binding the folder ("Error binding to shell folder." for a file). A
    /// folder that the shell will not enumerate gives a cursor without children.
    explicit CShellFolderCursor(IURI* folder);
    ~CShellFolderCursor() override;

    bool next() override;
    /// A cursor over the current child's URI. The shell decides what opens as a folder: a child it
    /// cannot bind fails as the constructor does.
    P<IFileObjectCursor> openFolderCursor() override;

private:
    /// Reads the enumeration to its end into entries_, the special folders first.
    void collect();

    Microsoft::WRL::ComPtr<IEnumIDList> enumerator_;
    int position_ = 0;
    bool collected_ = false;
    P<IArray> entries_;
    P<IArray> specialFolders_;
};

}  // namespace vora::win32
