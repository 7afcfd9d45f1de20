#pragma once

// The shared test folder of tests/support, by the name these tests use.
#include "support/tempFolder.h"

namespace vora::win32::test {

using ScratchFolder = vora::test::TempFolder;
using vora::test::awkwardName;
using vora::test::fileURI;

}  // namespace vora::win32::test
