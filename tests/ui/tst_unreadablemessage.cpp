/*
 * Pins the exact text that unreadableMessage builds for one item, for twenty and for twenty-one.
 * unreadable() makes the input and paths() the lines expected for it; both number from 1 with the
 * same pattern, so the two must change together.
 */
#include "qstringprinter.h"
#include "ui/unreadablemessage.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    std::vector<Unreadable> unreadable(int count)
    {
        std::vector<Unreadable> items;
        for (int i = 1; i <= count; ++i)
            items.push_back({ QStringLiteral("/photos/%1.jpg").arg(i), {} });
        return items;
    }

    QStringList paths(int from, int to)
    {
        QStringList lines;
        for (int i = from; i <= to; ++i)
            lines << QStringLiteral("/photos/%1.jpg").arg(i);
        return lines;
    }

    // The count, then at most twenty paths, then "……" only when some were not shown.
    TEST(UnreadableMessage, NamesTheFirstTwentyAndMarksTheRest)
    {
        EXPECT_EQ(unreadableMessage(unreadable(1)), "有 1 个文件或文件夹无法读取：\n/photos/1.jpg");
        EXPECT_EQ(unreadableMessage(unreadable(20)),
            QStringList(QStringList { "有 20 个文件或文件夹无法读取：" } + paths(1, 20)).join('\n'));
        // The heading still counts all 21 items, while path 21 gives way to the mark.
        EXPECT_EQ(unreadableMessage(unreadable(21)),
            QStringList(
                QStringList { "有 21 个文件或文件夹无法读取：" } + paths(1, 20) + QStringList { "……" })
                .join('\n'));
    }

} // namespace
} // namespace cmcheck::test
