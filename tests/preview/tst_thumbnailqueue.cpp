#include "preview/thumbnailqueue.h"

#include <gtest/gtest.h>

namespace cmcheck {

namespace {

    // Takes every waiting path, in the order the queue gives them.
    QStringList takeAll(ThumbnailQueue& queue)
    {
        QStringList taken;
        while (const std::optional<QString> path = queue.take())
            taken << *path;
        return taken;
    }

    TEST(ThumbnailQueue, theAskedPictureComesFirstThenTheRowsInViewThenTheNextScreen)
    {
        ThumbnailQueue queue;
        queue.setView(1, { "a", "b", "c" }, { "d", "e" });
        queue.ask("e");
        EXPECT_EQ(queue.waiting(), QStringList({ "e", "a", "b", "c", "d" }));
        EXPECT_EQ(takeAll(queue), QStringList({ "e", "a", "b", "c", "d" }));
        EXPECT_EQ(queue.underWay(), 5);
        EXPECT_FALSE(queue.hasWaiting());

        // A newer ask replaces one not begun.
        ThumbnailQueue asking;
        asking.ask("x");
        asking.ask("y");
        EXPECT_EQ(takeAll(asking), QStringList({ "y" }));
    }

    TEST(ThumbnailQueue, aKeptPictureAskedForIsCheckedOnlyWhileThatAskStands)
    {
        ThumbnailQueue queue;
        queue.ask("a", "a kept");
        queue.ask("b", "b kept"); // in place of a, whose key goes with it
        queue.setView(1, { "a" }, {});
        ASSERT_EQ(queue.take(), QString("b"));
        EXPECT_EQ(queue.keptKey("b"), "b kept");
        ASSERT_EQ(queue.take(), QString("a"));
        EXPECT_EQ(queue.keptKey("a"), "") << "a row's load decodes whatever the file's key";

        queue.finish("b");
        EXPECT_EQ(queue.keptKey("b"), "");
        queue.ask("b"); // no longer kept: loaded
        ASSERT_EQ(queue.take(), QString("b"));
        EXPECT_EQ(queue.keptKey("b"), "");
    }

    TEST(ThumbnailQueue, aNewViewDropsTheRowsScrolledAwayAndNeverTakesALoadUnderWayTwice)
    {
        ThumbnailQueue queue;
        queue.setView(1, { "a", "b", "c" }, { "d", "e", "f" });
        ASSERT_EQ(queue.take(), QString("a"));
        ASSERT_EQ(queue.take(), QString("b"));

        // Scrolled down a screen: a and b are under way, c and the rest not begun.
        queue.setView(1, { "d", "e", "f" }, { "g", "h", "i" });
        EXPECT_FALSE(queue.isWanted("a")); // under way for a row gone: its load may stop
        EXPECT_FALSE(queue.isWanted("c"));
        EXPECT_TRUE(queue.isWanted("g"));
        EXPECT_EQ(queue.waiting(), QStringList({ "d", "e", "f", "g", "h", "i" }));

        // Back up while a is still under way: a is wanted again but not taken again.
        queue.setView(1, { "a", "b", "c" }, {});
        EXPECT_TRUE(queue.isWanted("a"));
        EXPECT_EQ(takeAll(queue), QStringList({ "c" }));
        queue.finish("a");
        EXPECT_EQ(queue.underWay(), 2); // b and c

        // A list that shows nothing wants nothing.
        queue.setView(1, {}, {});
        EXPECT_FALSE(queue.isWanted("b"));
        EXPECT_FALSE(queue.hasWaiting());
    }

    TEST(ThumbnailQueue, everyListsRowsInViewComeBeforeAnyListsNextScreen)
    {
        ThumbnailQueue queue;
        queue.setView(1, { "a", "b" }, { "c", "shared" });
        queue.setView(2, { "shared", "x" }, { "y" });
        EXPECT_EQ(takeAll(queue), QStringList({ "a", "b", "shared", "x", "c", "y" }));
        // The second list no longer shows shared; the first still wants it on its next screen.
        queue.setView(2, { "x" }, {});
        EXPECT_TRUE(queue.isWanted("shared"));
    }

} // namespace

} // namespace cmcheck
