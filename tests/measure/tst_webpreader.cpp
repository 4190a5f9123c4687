#include "webpfixtures.h"

#include <gtest/gtest.h>

TEST(WebpReader, Placeholder) { SUCCEED(); }
