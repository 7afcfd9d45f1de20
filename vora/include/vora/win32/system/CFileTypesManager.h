#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/files/IFileType.h"
#include "vora/files/IFileTypesManager.h"
#include "vora/text/String.h"

namespace vora::win32 {

/// The file-types manager over the Windows shell and registry.
///
/// The catalogue holds one record for each extension key of HKEY_CLASSES_ROOT (Windows lists those
/// keys first, and only that leading run is read), then one group for each perceived type that has
/// members, in the order image, audio, video, text, compressed, system. It is built by the first walk
/// that runs to its end and never again. Records of extensions, and of folders, programs and
/// shortcuts by their path, are cached for the manager's life under their lower-cased key.
///
/// No lock: one thread at a time. Failed shell and registry queries give no record; errors of the
/// paths service and the localiser pass through, and a catalogue member of another class than
/// CFileType is CCastError.
class CFileTypesManager final : public CObject, public virtual IFileTypesManager {
public:
    /// The localised name of a perceived type, such as "Image Files"; null for a value without one.
    static String getPerceivedTypeName(std::int32_t perceivedType);

    bool getPerceivedTypes(IFileTypeVisitor* visitor, void* userData) override;
    P<IFileType> getFileTypeForExtension(const String& extension) override;
    P<IFileType> getFileType(IURI* file) override;

private:
    /// Orders keys as IString::compare does, letter case included.
    struct KeyOrder {
        bool operator()(const String& a, const String& b) const { return a->compare(b.get(), 0, -1) < 0; }
    };

    /// Builds the catalogue from the start, offering each record as it is added; false when the
    /// visitor stopped it.
    bool build(IFileTypeVisitor* visitor, void* userData);
    /// Appends the group of a perceived type when it has members; false when the visitor said so.
    bool addGroup(std::int32_t perceivedType, IFileTypeVisitor* visitor, void* userData);

    bool built_ = false;
    std::vector<P<IFileType>> catalogue_;
    /// The catalogue positions of the extension records of each perceived type, in order.
    std::map<std::int32_t, std::vector<std::size_t>> perceivedTypeIndex_;
    std::map<String, P<IFileType>, KeyOrder> cache_;
};

}  // namespace vora::win32
