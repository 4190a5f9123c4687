#include "heiffixtures.h"

#include <gtest/gtest.h>

TEST(HeifReader, Placeholder) { SUCCEED(); }
