#include <gtest/gtest.h>

TEST(ProbeCommand, Placeholder) { SUCCEED(); }
