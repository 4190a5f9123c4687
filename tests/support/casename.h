#pragma once

#include <ostream>
#include <string>

#include <gtest/gtest.h>

// Tables of cases name each row in a `name` field that reads as a sentence
// ("a_picture_without_a_size_costs_its_unrounded_area_price"). These helpers make that name the
// one CTest lists and the one a failure message shows, so a name never depends on the bytes or
// heap addresses of the row (CTest names must be the same on every run for -R,
// --rerun-failed and timing history to work).

namespace cmcheck {

// Names a parameterised case after its `name` field:
// INSTANTIATE_TEST_SUITE_P(Cases, Suite, testing::Values(...), caseName<Case>);
// GoogleTest refuses a name with characters other than letters, digits and '_', and a name two
// rows share, so a bad table fails loudly rather than being renamed here.
template <typename Case> std::string caseName(const testing::TestParamInfo<Case>& row)
{
    return std::string(row.param.name);
}

// Prints a case as its name in failure messages ("with GetParam() = ...").
template <typename Case> void printCaseName(const Case& row, std::ostream* os)
{
    *os << std::string(row.name);
}

} // namespace cmcheck

// Gives a case type the PrintTo GoogleTest looks for. GoogleTest finds PrintTo only in the
// namespace of the type (often an anonymous one), so this goes right after the struct.
#define CMCHECK_PRINT_AS_NAME(Case)                                                                          \
    [[maybe_unused]] inline void PrintTo(const Case& row, std::ostream* os)                                  \
    {                                                                                                        \
        ::cmcheck::printCaseName(row, os);                                                                   \
    }
