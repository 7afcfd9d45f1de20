#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "vora/core/CObject.h"
#include "vora/files/IIconFactory.h"
#include "vora/text/String.h"

namespace vora::win32 {

/// The text of a standard icon URI: the set of Windows Vista and later, or the older one.
const char* standardIconURIText(std::int32_t id, bool vistaOrLater);

/// Where a "winresicon" icon lies: a module and an icon index, a negative index being a resource id.
struct ResourceIconLocation {
    String module;
    std::int32_t index = 0;
};
/// The decoded path of a "winresicon" URI read as "<module>,<index>". The last comma divides, so
/// that a module path may hold commas when an index follows; without a comma the whole text is the
/// module and the index 0, and a text after the comma that is not a decimal number gives 0.
ResourceIconLocation parseResourceIconLocation(const String& text);

/// The size of an embedded icon as its decoded bytes give it.
struct EmbeddedIconSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};
/// Nothing when the data is too short for the two numbers, a width or height is not positive, the
/// pixels would need more than 2^31 - 1 bytes, or fewer pixel bytes follow than the size needs.
/// Bytes after the pixels are ignored.
std::optional<EmbeddedIconSize> embeddedIconSize(std::span<const std::byte> data);

/// The Windows icon factory. It finds the system image list of small icons and the Windows version
/// once, when it is made, and changes nothing afterwards; any thread may call it, as far as the
/// Windows calls it makes allow. Every icon it makes is a CIcon that owns its handle.
class CIconFactory final : public CObject, public virtual IIconFactory {
public:
    CIconFactory();

    P<IIcon> loadIcon(IURI* uri, std::int32_t width, std::int32_t height) override;
    P<IIcon> createIcon(IURI* uri, std::int32_t width, std::int32_t height) override;
    P<IURI> getStandardIconURI(std::int32_t id) override;
    P<IURI> createEmbeddedIconURI(const void* pixels, std::int32_t stride, std::int32_t rows) override;

private:
    HICON createIconHandle(IURI& uri, std::int32_t width, std::int32_t height);

    /// The system's own list; the factory never destroys it.
    HIMAGELIST systemImageList_;
    bool vistaOrLater_;
};

}  // namespace vora::win32
