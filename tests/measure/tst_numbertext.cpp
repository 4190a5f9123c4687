#include <gtest/gtest.h>

TEST(Placeholder, numbertext) { SUCCEED(); }
