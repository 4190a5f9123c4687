#include "giffixtures.h"

#include <gtest/gtest.h>

TEST(GifReader, Placeholder) { SUCCEED(); }
