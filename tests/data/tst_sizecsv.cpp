/*
 * Feeds raw bytes to readSizeCsv and checks that it gives either the sizes in file order with an
 * empty problem, or a problem and no sizes. Two tables of cases drive two parameterized tests, one
 * for accepted input and one for rejected input. Nothing is read from disk: the file name passed
 * along is what the messages quote.
 */
#include "casename.h"
#include "data/sizecsv.h"
#include "datatestsupport.h"

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    using Rows = QList<SizeTexts>;

    struct GoodCsv {
        const char* name;
        QByteArray bytes;
        Rows sizes;
    };
    CMCHECK_PRINT_AS_NAME(GoodCsv)

    class GoodCsvTest : public ::testing::TestWithParam<GoodCsv> { };

    TEST_P(GoodCsvTest, GivesEverySizeInFileOrder)
    {
        const SizeCsv csv = readSizeCsv(GetParam().bytes, "sizes.csv");
        EXPECT_EQ(csv.problem, "");
        EXPECT_EQ(csv.sizes, GetParam().sizes);
    }

    // Several cases write these two sizes in different ways and must all come to these texts. The
    // numbers stay as written, so 20 does not become 20.0.
    const Rows TWO { { "6寸", "15.2", "10.2", "1.5" }, { "8寸", "20", "25", "12.5" } };

    // Quoting decides what is kept: spaces around unquoted numbers go, those inside a quoted name
    // stay, and a doubled quote becomes one. A line starting with an empty quoted name is still a
    // row, unlike an empty line.
    INSTANTIATE_TEST_SUITE_P(Cases, GoodCsvTest,
        ::testing::Values(GoodCsv { "without_header", "6寸,15.2,10.2,1.5\n8寸,20,25,12.5\n", TWO },
            GoodCsv { "with_the_size_list_captions_as_header",
                "图片名称,宽CM,高CM,成本（元）\n6寸,15.2,10.2,1.5\n8寸,20,25,12.5", TWO },
            GoodCsv { "with_byte_order_mark_and_crlf",
                "\xEF\xBB\xBFname,width,height,price\r\n6寸,15.2,10.2,1.5\r\n8寸,20,25,12.5\r\n", TWO },
            GoodCsv { "empty_lines_skipped", "\n6寸,15.2,10.2,1.5\n\n\n8寸,20,25,12.5\n\n", TWO },
            GoodCsv { "spaces_around_numbers", "6寸, 15.2 ,10.2 , 1.5\n8寸,20,25,12.5", TWO },
            GoodCsv { "quoted_names_keep_commas_quotes_and_spaces",
                "\"A4, 照片 \",21,29.7,8\n\"说\"\"大\"\"\",1,2,3\n\" \",1,1,1\n",
                Rows { { "A4, 照片 ", "21", "29.7", "8" }, { "说\"大\"", "1", "2", "3" },
                    { " ", "1", "1", "1" } } },
            GoodCsv { "quoted_empty_name_is_a_row", "\"\",1,2,3\n", Rows { { "", "1", "2", "3" } } }),
        caseName<GoodCsv>);

    struct BadCsv {
        const char* name;
        QByteArray bytes;
        const char* problem;
    };
    CMCHECK_PRINT_AS_NAME(BadCsv)

    class BadCsvTest : public ::testing::TestWithParam<BadCsv> { };

    TEST_P(BadCsvTest, RejectsTheWholeFileNamingTheLine)
    {
        const SizeCsv csv = readSizeCsv(GetParam().bytes, "sizes.csv");
        EXPECT_EQ(csv.problem, QString::fromUtf8(GetParam().problem));
        // Good rows before the bad one are dropped as well, so a caller cannot import half a file.
        EXPECT_TRUE(csv.sizes.isEmpty());
    }

    INSTANTIATE_TEST_SUITE_P(Cases, BadCsvTest,
        ::testing::Values(
            BadCsv { "missing_price", "名称,宽,高,成本\n6寸,15.2,10.2,1.5\n8寸,20,25\n",
                "无法导入 sizes.csv：第3行有3个字段，应为4个（名称、宽、高、成本），未导入任何尺寸。" },
            BadCsv { "extra_field", "6寸,15.2,10.2,1.5,备注\n",
                "无法导入 sizes.csv：第1行有5个字段，应为4个（名称、宽、高、成本），未导入任何尺寸。" },
            BadCsv { "width_not_a_number_after_a_good_row", "6寸,15.2,10.2,1.5\n\n8寸,20厘米,25,12.5\n",
                "无法导入 sizes.csv：第3行的“宽CM”不是数字：“20厘米”，未导入任何尺寸。" },
            BadCsv { "a_second_header_is_a_bad_row", "名称,宽,高,成本\n名称,宽,高,成本\n",
                "无法导入 sizes.csv：第2行的“宽CM”不是数字：“宽”，未导入任何尺寸。" },
            BadCsv { "first_row_with_some_numbers_is_no_header", "6寸,15.2,高,1.5\n",
                "无法导入 sizes.csv：第1行的“高CM”不是数字：“高”，未导入任何尺寸。" },
            BadCsv { "empty_price", "6寸,15.2,10.2,\n6寸,15.2,10.2,1\n",
                "无法导入 sizes.csv：第1行的“成本（元）”不是数字：“”，未导入任何尺寸。" },
            BadCsv { "line_counted_across_a_quoted_line_break", "\"两\n行\",1,1,1\n8寸,20,x,1\n",
                "无法导入 sizes.csv：第3行的“高CM”不是数字：“x”，未导入任何尺寸。" },
            BadCsv { "quote_never_closed", "6寸,15.2,10.2,1.5\n\"8寸,20,25,12.5\n",
                "无法导入 sizes.csv：第2行的引号没有结束，未导入任何尺寸。" },
            BadCsv { "not_utf8", "8\xB4\xE7,20,25,12.5\n",
                "无法导入 sizes.csv：不是 UTF-8 文本，未导入任何尺寸。" },
            BadCsv {
                "header_only", "名称,宽,高,成本\n", "无法导入 sizes.csv：文件中没有尺寸，未导入任何尺寸。" },
            BadCsv { "empty_file", "", "无法导入 sizes.csv：文件中没有尺寸，未导入任何尺寸。" }),
        caseName<BadCsv>);

} // namespace
} // namespace cmcheck::test
