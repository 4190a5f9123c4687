#pragma once

#include <QTest>

#include <gtest/gtest.h>

// Waits, processing events, until the values are equal or the timeout passes, then checks them
// with GoogleTest. Qt's QTRY_ macros report to QTest only: under GoogleTest a timeout would
// end the test quietly and count it as passed.
#define EXPECT_EVENTUALLY_EQ_WITH_TIMEOUT(actual, expected, timeoutMs)                                       \
    do {                                                                                                     \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); }, (timeoutMs));                          \
        EXPECT_EQ(actual, expected);                                                                         \
    } while (false)

#define EXPECT_EVENTUALLY_EQ(actual, expected) EXPECT_EVENTUALLY_EQ_WITH_TIMEOUT(actual, expected, 5000)

#define EXPECT_EVENTUALLY_TRUE_WITH_TIMEOUT(condition, timeoutMs)                                            \
    do {                                                                                                     \
        (void)QTest::qWaitFor([&] { return static_cast<bool>(condition); }, (timeoutMs));                    \
        EXPECT_TRUE(condition);                                                                              \
    } while (false)
