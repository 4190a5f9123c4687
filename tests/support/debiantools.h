#pragma once

#include <gtest/gtest.h>

// Some tests read an output back with Debian's own programs (openpyxl, pdftotext, zbarimg), as
// another program would. A test built for Windows runs under Wine, which cannot start them:
// there the read-back is skipped and the rest of the test stands.
#ifdef _WIN32
#define CMCHECK_SKIP_WITHOUT_DEBIAN_TOOLS()                                                                  \
    GTEST_SKIP() << "reads the output back with Debian's programs, which a Windows build cannot start"
#else
#define CMCHECK_SKIP_WITHOUT_DEBIAN_TOOLS() static_cast<void>(0)
#endif
