/*
 * Checks how the counts and failures of a copy become the Chinese message and the allCopied
 * answer. Each case fills in a CopyReport by hand, so no file is copied, and one parameterised
 * test compares both results. The two helpers number their files from 1 alike, so the failures put
 * into a report match the lines expected back.
 */
#include "casename.h"
#include "qstringprinter.h"
#include "sorting/copyreport.h"

#include <QStringList>

#include <ostream>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    std::vector<CopyFailure> missing(int count)
    {
        std::vector<CopyFailure> failures;
        for (int i = 1; i <= count; ++i)
            failures.push_back({ QStringLiteral("IMG_%1.jpg").arg(i), "源文件不存在" });
        return failures;
    }

    // The last line has no newline after it, so a case can add one and the ellipsis itself.
    QString missingLines(int count)
    {
        QStringList lines;
        for (int i = 1; i <= count; ++i)
            lines << QStringLiteral("IMG_%1.jpg：源文件不存在").arg(i);
        return lines.join(u'\n');
    }

    // allCopied is given apart from the text because it does not follow from the failures alone: a
    // cancelled copy without any is false too.
    struct MessageCase {
        const char* name;
        CopyReport report;
        QString expected;
        bool allCopied;
    };

    CMCHECK_PRINT_AS_NAME(MessageCase)

    class CopyReportMessage : public testing::TestWithParam<MessageCase> { };

    TEST_P(CopyReportMessage, SaysWhatTheCopyCameTo)
    {
        const MessageCase& c = GetParam();
        EXPECT_EQ(c.report.message(), c.expected);
        EXPECT_EQ(c.report.allCopied(), c.allCopied);
    }

    // The cases fix what is said together. Renamed files are mentioned after a success but left
    // out once a file has failed, while files already there are counted in both and come before
    // the failures. With 21 failures the first 20 are listed and one ellipsis line ends the
    // message. The designated fields must stay in the order in which CopyReport declares them.
    INSTANTIATE_TEST_SUITE_P(Cases, CopyReportMessage,
        testing::Values(MessageCase { "everything_copied", { .copied = 3 }, "转存成功！", true },
            MessageCase { "an_empty_list", {}, "转存成功！", true },
            MessageCase { "some_renamed_none_failed", { .copied = 3, .renamed = 2 },
                "转存成功！其中 2 个文件因目标文件夹已有同名的不同文件而改名保存。", true },
            MessageCase { "some_already_there", { .copied = 3, .alreadyThere = 2 },
                "转存成功！\n2 个文件已在目标文件夹中，未重复保存", true },
            MessageCase { "renamed_and_already_there", { .copied = 3, .renamed = 1, .alreadyThere = 1 },
                "转存成功！其中 1 个文件因目标文件夹已有同名的不同文件而改名保存。\n1 "
                "个文件已在目标文件夹中，未重复保存",
                true },
            MessageCase { "a_failure_after_some_already_there",
                { .copied = 1, .failures = missing(1), .alreadyThere = 1 },
                "转存未全部完成：成功 1 个，失败 1 个。\n1 "
                "个文件已在目标文件夹中，未重复保存\nIMG_1.jpg：源文件不存在",
                false },
            MessageCase { "a_failure_names_the_file_and_the_reason",
                { .copied = 2, .renamed = 1, .failures = { { "a.jpg", "目标文件夹不能写入" } } },
                "转存未全部完成：成功 2 个，失败 1 个。\na.jpg：目标文件夹不能写入", false },
            MessageCase { "twenty_failures_are_all_listed", { .copied = 0, .failures = missing(20) },
                "转存未全部完成：成功 0 个，失败 20 个。\n" + missingLines(20), false },
            MessageCase { "after_twenty_failures_an_ellipsis_stands_for_the_rest",
                { .copied = 1, .failures = missing(21) },
                "转存未全部完成：成功 1 个，失败 21 个。\n" + missingLines(20) + "\n……", false },
            MessageCase { "a_cancelled_copy_counts_what_is_left",
                { .copied = 1, .cancelled = true, .notCopied = 2 },
                "转存已取消：成功 1 个，失败 0 个，未转存 2 个。", false },
            MessageCase { "a_cancelled_copy_still_lists_its_failures",
                { .copied = 0, .failures = missing(1), .cancelled = true, .notCopied = 1 },
                "转存已取消：成功 0 个，失败 1 个，未转存 1 个。\nIMG_1.jpg：源文件不存在", false }),
        caseName<MessageCase>);

} // namespace
} // namespace cmcheck::test
