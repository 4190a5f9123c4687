#include "tifffixtures.h"

#include <gtest/gtest.h>

TEST(TiffReader, Placeholder) { SUCCEED(); }
