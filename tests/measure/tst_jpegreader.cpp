#include "jpegfixtures.h"

#include <gtest/gtest.h>

TEST(JpegReader, Placeholder) { SUCCEED(); }
