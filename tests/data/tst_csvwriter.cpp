/*
 * Checks how one text becomes a CSV field and how fields become records. A text that starts like a
 * formula gets an apostrophe in front, and one with a comma, a quote or a line break is put in
 * quotes with its inner quotes doubled. CsvWriter applies the same rules to each field and adds
 * the separators.
 */
#include "data/csvwriter.h"
#include "probeprinter.h"
#include "qstringprinter.h"

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    struct FieldCase {
        const char* name;
        QString text;
        QString field;
    };

    void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

    class CsvFieldIs : public testing::TestWithParam<FieldCase> { };

    TEST_P(CsvFieldIs, WhatASpreadsheetShowsAsTheTextWithoutRunningIt)
    {
        EXPECT_EQ(csvField(GetParam().text), GetParam().field);
    }

    // The apostrophe is added first and the quotes go round it: a leading carriage return needs
    // both, a leading tab only the apostrophe. Only the first character counts, so "a=b.jpg" stays
    // as it is.
    INSTANTIATE_TEST_SUITE_P(Cases, CsvFieldIs,
        testing::Values(FieldCase { "plain_text_as_it_is", "IMG_1.jpg", "IMG_1.jpg" },
            FieldCase { "empty_as_it_is", "", "" },
            FieldCase { "an_equals_sign_inside_as_it_is", "a=b.jpg", "a=b.jpg" },
            FieldCase { "comma_quoted", "a,b.jpg", "\"a,b.jpg\"" },
            FieldCase { "quote_doubled", "say \"hi\"", "\"say \"\"hi\"\"\"" },
            FieldCase { "line_break_quoted", "a\nb", "\"a\nb\"" },
            FieldCase { "formula_made_text_and_quoted", "=HYPERLINK(\"http://x.example\",\"click\").jpg",
                "\"'=HYPERLINK(\"\"http://x.example\"\",\"\"click\"\").jpg\"" },
            FieldCase { "plus_made_text", "+1.jpg", "'+1.jpg" },
            FieldCase { "minus_made_text", "-2+3", "'-2+3" },
            FieldCase { "at_sign_made_text", "@SUM(A1)", "'@SUM(A1)" },
            FieldCase { "leading_tab_made_text", "\tx", "'\tx" },
            FieldCase { "leading_carriage_return_made_text_and_quoted", "\rx", "\"'\rx\"" }),
        caseName<FieldCase>);

    // Two records but a single byte order mark. The empty last field still gets its comma, so the
    // second record ends in a comma before its line break.
    TEST(CsvWriter, StartsWithTheByteOrderMarkAndEndsEachRecordInCrLf)
    {
        QString written;
        QTextStream out(&written);
        CsvWriter csv(out);
        csv.writeRecord({ "名称", "=1" });
        csv.writeRecord({ "a,b", "" });
        // QTextStream buffers what it is given; without the flush the string could still be
        // incomplete when it is compared.
        out.flush();
        EXPECT_EQ(written, QChar(0xFEFF) + QString("名称,'=1\r\n\"a,b\",\r\n"));
    }

} // namespace
} // namespace cmcheck::test
