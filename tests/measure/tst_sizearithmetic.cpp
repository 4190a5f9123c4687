#include <gtest/gtest.h>

TEST(Placeholder, sizearithmetic) { SUCCEED(); }
