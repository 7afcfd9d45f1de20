#pragma once

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/files/IFileInformation.h"
#include "vora/values/IFileTimes.h"
#include "vora/win32/files/CFileVersion.h"

namespace vora {
class IURI;
}  // namespace vora

namespace vora::win32 {

/// The information of one file, read whole when the object is made: the version resource through
/// the system's version functions, size and times through the system service. Immutable.
///
/// The strings come from the first language of the resource's translation table alone. A file
/// without a resource, or whose resource cannot be read, has no version and empty strings; so has a
/// resource whose fixed block is shorter than the record it should hold, and a translation table
/// too short for one entry leaves the strings empty.
class CFileInformation final : public CObject, public virtual IFileInformation {
public:
    /// Throws what ISystem::getFileSize throws, CFileNotFoundError for a missing file.
    explicit CFileInformation(IURI* uri);
    /// What a version resource in memory tells, as GetFileVersionInfoW lays it out, with the size
    /// and times given; a null block is no resource.
    CFileInformation(const void* versionBlock, std::int64_t size, const P<IFileTimes>& times);

    String getCompanyName() override { return companyName_; }
    String getLegalCopyright() override { return legalCopyright_; }
    String getLegalTrademarks() override { return legalTrademarks_; }
    String getOriginalFilename() override { return originalFilename_; }
    String getProductName() override { return productName_; }
    String getProductVersion() override { return productVersion_; }
    String getFileDescription() override { return fileDescription_; }
    String getInternalName() override { return internalName_; }
    bool hasVersion() override { return static_cast<bool>(version_); }
    P<CVersion> getVersion() override { return version_; }
    std::int64_t getSize() override { return size_; }
    P<IFileTimes> getFileTimes() override { return times_; }

private:
    void readVersionBlock(const void* block);

    String companyName_;
    String legalCopyright_;
    String legalTrademarks_;
    String originalFilename_;
    String productName_;
    String productVersion_;
    String fileDescription_;
    String internalName_;
    P<CFileVersion> version_;
    std::int64_t size_ = 0;
    P<IFileTimes> times_;
};

}  // namespace vora::win32
