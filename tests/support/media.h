#pragma once

#include <string>

namespace vora::test {

/// The Windows path of a media file that tests/media/make-media makes (the list is in its header).
/// Areas that read them require the CTest fixture zel2_media.
inline std::wstring mediaPath(const std::wstring& name) {
    return L"C:\\tests\\media\\" + name;
}

}  // namespace vora::test
