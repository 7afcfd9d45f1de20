#pragma once

#include <windows.h>

#include <shlobj.h>
#include <wrl/client.h>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/text/String.h"
#include "vora/win32/shell/CItemIDList.h"

namespace vora {
class IURI;
}  // namespace vora

namespace vora::win32 {

/// One folder of the shell's namespace, bound once when the object is made, and the questions the
/// Windows layer asks about its children: what they are, what they are called, which icon and type
/// they have, and which item a path or parsing name stands for.
///
/// A child is always a one-item list relative to this folder, as the folder's enumeration and
/// parseDisplayName give it. The object owns a copy of the folder's absolute list and one reference
/// to its IShellFolder. It calls the shell on the calling thread and does not initialise COM: the
/// thread that makes and uses it must have done so. Not locked.
class CShellFolder final : public CObject {
public:
    /// Binds the folder of an absolute list; the null and the empty list are the desktop. Throws
    /// CError "Error binding to shell folder." when the shell cannot bind it as a folder.
    explicit CShellFolder(const CItemIDList& folder);
    ~CShellFolder() override;
    CShellFolder(const CShellFolder&) = delete;
    CShellFolder& operator=(const CShellFolder&) = delete;

    /// The folder's own absolute list.
    const CItemIDList& getItemIDList() const noexcept { return folder_; }

    /// The folder's enumerator for the SHCONTF flags; null when the shell reports success without
    /// one. CError "Error enumerating shell folder contents." when the shell refuses.
    Microsoft::WRL::ComPtr<IEnumIDList> enumObjects(HWND owner, SHCONTF flags);
    /// The attributes of mask that the shell sets for the child. CError "Error obtaining shell folder
    /// item information." on failure.
    SFGAOF getAttributesOf(const CItemIDList& child, SFGAOF mask);
    /// The child's name in the SHGDN form asked for; CError as getAttributesOf.
    String getDisplayNameOf(const CItemIDList& child, SHGDNF flags);
    /// The icon file and index that the child's icon extractor names. False, with the null string
    /// and -1, when there is no extractor or it names nothing.
    bool getIconLocation(const CItemIDList& child, bool open, String& file, int& index);
    /// The URI of the child's small icon: a "winsysicon" index, a "winHandle" icon that the URI owns,
    /// or an "iconfile" location, whichever the shell gives first; null when it gives none. Never
    /// throws for a missing icon.
    P<IURI> getIconURI(const CItemIDList& child, bool open);
    /// The icon lookup of SHGetFileInfoW alone, for an absolute list (the null list is the desktop);
    /// null when it gives none.
    static P<IURI> getIconURIForItemIDList(const CItemIDList& absolute, bool open);
    /// The description of the child's type; the null string when the shell has none.
    String getTypeName(const CItemIDList& child);
    /// The list that the shell parses from a path or parsing name, relative to this folder (absolute
    /// when this is the desktop). A name that the shell rejects with the long-path prefix \\?\ is
    /// tried once more without it. Throws CError "Error obtaining ITEMIDLIST from path or name:<name>
    /// result:<HRESULT as a signed number>", naming the name as given.
    P<CItemIDList> parseDisplayName(HWND owner, const String& name);

private:
    /// The child appended to this folder's list.
    CItemIDList absoluteListOf(const CItemIDList& child) const;

    CItemIDList folder_;
    Microsoft::WRL::ComPtr<IShellFolder> shellFolder_;
};

}  // namespace vora::win32
