#include <gtest/gtest.h>

TEST(Placeholder, pictureprobe) { SUCCEED(); }
