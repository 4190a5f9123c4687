#include "bmpfixtures.h"

#include <gtest/gtest.h>

TEST(BmpReader, Placeholder) { SUCCEED(); }
