#pragma once

// The shared test folder of tests/support, by the name these tests use.
#include "support/tempFolder.h"

namespace vora::win32::test {

using ScratchFolder = vora::test::TempFolder;
using vora::test::exists;
using vora::test::fileURI;
using vora::test::folderURI;
using vora::test::readFile;

}  // namespace vora::win32::test
