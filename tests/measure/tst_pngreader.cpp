#include "pngfixtures.h"

#include <gtest/gtest.h>

TEST(PngReader, Placeholder) { SUCCEED(); }
