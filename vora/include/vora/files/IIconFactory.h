#pragma once

#include <cstdint>

#include "vora/core/IBase.h"
#include "vora/core/P.h"

namespace vora {

class IIcon;
class IURI;

/// Turns icon URIs into icons, and makes the URIs of the standard icons and of icons carried in the
/// URI itself. The schemes:
///
/// - "winsysicon:<index>": an icon of the system's list of small icons;
/// - "iconfile:" with the path of an icon file and an optional fragment, the index of an icon in
///   that file ("-1" or none: the file itself is one icon);
/// - "winresicon:<module>,<index>": an icon of a program or library, a bare file name or an
///   absolute path in URI form ("/D:/a/app.dll"); a negative index is a resource id;
/// - "embeddedresourceicon:<Base64>": the pixels themselves, see createEmbeddedIconURI;
/// - "winHandle:/<handle>" and "winModRes://<module handle>/<resource>": a live icon handle and an
///   icon resource of a loaded module ("*" standing for "#" in the resource name);
/// - any other, as a rule "file": the path of an icon file.
///
/// The factory changes nothing after it is made; any thread may call it.
class IIconFactory : public virtual IBase {
public:
    /// As createIcon, but CError "Error loading icon <uri>" when there is no icon.
    virtual P<IIcon> loadIcon(IURI* uri, std::int32_t width, std::int32_t height) = 0;
    /// The icon, or null when the platform gives none. The size matters only for "winresicon",
    /// where a width or height of 16 asks for the small icon and anything else for the large one;
    /// every other scheme loads at the system's small-icon size. Throws CParseError for a
    /// "winsysicon" index, a handle or a module handle that is not a number.
    virtual P<IIcon> createIcon(IURI* uri, std::int32_t width, std::int32_t height) = 0;
    /// A new URI of a standard icon of the running system's own set: 1 is a document without icon
    /// of its own, 2 a program; an id outside the table (0 to 12) gives an application icon.
    virtual P<IURI> getStandardIconURI(std::int32_t id) = 0;
    /// The "embeddedresourceicon" URI of 32-bit pixels (blue, green, red, alpha): rows rows of
    /// |stride| bytes, each |stride| / 4 pixels wide. pixels points at the top row; a negative
    /// stride walks upwards through memory, as a bottom-up bitmap's top row does.
    virtual P<IURI> createEmbeddedIconURI(const void* pixels, std::int32_t stride, std::int32_t rows) = 0;

    /// The process-wide service, made on first use; never null.
    static const P<IIconFactory>& get();
};

}  // namespace vora
