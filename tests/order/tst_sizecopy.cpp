/*
 * Checks the copying of ordered pictures into one folder per print size, together with the CSV
 * order list written beside those folders. The tests write small files into temporary source and
 * target folders, pass OrderItems to copyBySize, and compare its report, the files and the list's
 * lines. Two hooks in CopyOptions, ready and progress, let tests fix the order of the threads or
 * cancel midway. The list-driven cases go the longer way, from a PictureListModel through
 * startSizeCopy and copyBySize to the closing message of sizeCopyOutcome, and may run it twice on
 * the same folder.
 */
#include "casename.h"
#include "catalogue/picturelistmodel.h"
#include "order/orderactions.h"
#include "order/sizecopy.h"
#include "probeprinter.h"
#include "qstringprinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>

#include <gtest/gtest.h>

namespace cmcheck {
namespace {

    // One size name and the folder name expected for it; name becomes the test's own name.
    struct NameCase {
        std::string name;
        const char* size;
        const char* folder;
    };

    class SafeFolderName : public testing::TestWithParam<NameCase> { };

    TEST_P(SafeFolderName, IsAFolderNameOnEveryFileSystem)
    {
        EXPECT_EQ(safeFolderName(QString::fromUtf8(GetParam().size)), QString::fromUtf8(GetParam().folder));
    }

    // Characters that are not allowed in names each become one underscore, so the length stays the
    // same: 8/10寸\a gives 8_10寸_a. Device names are matched without regard to case and also with
    // an extension, and the underscore goes at the very end. A name with nothing usable left, such
    // as "..", becomes "_", so a picture has a folder of its own in every case.
    INSTANTIATE_TEST_SUITE_P(Order, SafeFolderName,
        testing::Values(NameCase { "a_plain_name_stays", "6寸 (4R)", "6寸 (4R)" },
            NameCase { "separators_cannot_make_subfolders", "8/10寸\\a", "8_10寸_a" },
            NameCase { "windows_reserved_characters", "a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h" },
            NameCase { "control_characters", "a\tb\nc", "a_b_c" },
            NameCase { "trailing_dots_and_spaces_are_dropped", "5寸. . ", "5寸" },
            NameCase { "a_device_name_is_changed", "con", "con_" },
            NameCase { "a_device_name_with_an_extension_is_changed", "COM1.jpg", "COM1.jpg_" },
            NameCase { "a_longer_name_is_no_device", "CONSOLE", "CONSOLE" },
            NameCase { "dot_dot_cannot_lead_out", "..", "_" }, NameCase { "empty", "", "_" }),
        caseName<NameCase>);

    // The folder must exist already, since QFile does not create it; an existing file is replaced.
    // The ASSERT leaves only this helper, so the calling test runs on after a failure.
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A file that cannot be opened reads as empty, so comparing it with expected content fails
    // without a separate check that it exists.
    QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    TEST(CopyBySize, PutsEachPictureInItsSizeFolderNeverOverwritesAndWritesTheOrderList)
    {
        QTemporaryDir source;
        QTemporaryDir dest;
        writeFile(source.filePath(QStringLiteral("a.jpg")), "picture a");
        writeFile(source.filePath(QStringLiteral("b.jpg")), "picture b");
        writeFile(source.filePath(QStringLiteral("c.jpg")), "picture c");
        // The lab's folder already holds another a.jpg: it stays, the copy takes a free name.
        ASSERT_TRUE(QDir(dest.path()).mkdir(QStringLiteral("6寸")));
        writeFile(dest.filePath(QStringLiteral("6寸/a.jpg")), "someone else's a");
        // Binds the source folder and the fixed measurements, so the items below differ in name,
        // size, price and quantity alone.
        const auto item
            = [&source](const char* name, const char* size, const char* price, const char* quantity) {
                  return OrderItem { QString::fromUtf8(name), source.filePath(QString::fromUtf8(name)),
                      QString::fromUtf8(size), QStringLiteral("15.24"), QStringLiteral("10.16"),
                      QString::fromUtf8(price), QString::fromUtf8(quantity) };
              };
        // Each item brings its own difficulty: a name already taken in the target, a size with a
        // separator and a price that is no number, a size that was not matched, and a file that
        // does not exist with an empty quantity.
        const std::vector<OrderItem> items { item("a.jpg", "6寸", "2.675", "2"),
            item("b.jpg", "8/10寸", "=9", "1"), item("c.jpg", "未设置此尺寸", "0.4645152", "3"),
            item("gone.jpg", "6寸", "2.675", "") };

        const SizeCopyReport report = copyBySize(items, dest.path());

        EXPECT_EQ(readFile(dest.filePath(QStringLiteral("6寸/a.jpg"))), "someone else's a");
        EXPECT_EQ(readFile(dest.filePath(QStringLiteral("6寸/a (2).jpg"))), "picture a");
        EXPECT_EQ(readFile(dest.filePath(QStringLiteral("8_10寸/b.jpg"))), "picture b");
        EXPECT_EQ(readFile(dest.filePath(QStringLiteral("未设置此尺寸/c.jpg"))), "picture c");
        EXPECT_EQ(report.copy.copied, 3);
        // Only a.jpg counts as renamed. The folder 8_10寸 differs from its size name too, but that
        // is not a renamed file.
        EXPECT_EQ(report.copy.renamed, 1);
        ASSERT_EQ(report.copy.failures.size(), 1U);
        EXPECT_EQ(report.copy.failures[0].name, u"gone.jpg");

        EXPECT_EQ(report.orderListPath, dest.filePath(QStringLiteral("订单清单.csv")));
        const QString from = source.path() + u'/';
        // The lines are grouped by folder, so gone.jpg moves up behind a (2).jpg although it was
        // given last. An empty quantity counts as 1, and the price "=9" leaves price and amount
        // blank. A picture that was not copied keeps its price but has no amount, so the amounts
        // add up to what the lab received. The one arg call fills all four %1.
        EXPECT_EQ(QString::fromUtf8(readFile(report.orderListPath)),
            QStringLiteral("文件夹,文件名,源文件,尺寸,份数,单价,金额,状态\r\n"
                           "6寸,a (2).jpg,%1a.jpg,6寸,2,2.68,5.36,已转存\r\n"
                           "6寸,gone.jpg,%1gone.jpg,6寸,1,2.68,,未转存：源文件不存在\r\n"
                           "8_10寸,b.jpg,%1b.jpg,8/10寸,1,,,已转存\r\n"
                           "未设置此尺寸,c.jpg,%1c.jpg,15.24 × 10.16 厘米,3,0.46,1.38,已转存\r\n")
                .arg(from));

        // A second copy into the same place finds every file there already and rewrites the list.
        const SizeCopyReport again = copyBySize(items, dest.path());
        // Files found in place count in copied as well as in alreadyThere, so both are 3. gone.jpg
        // is in neither.
        EXPECT_EQ(again.copy.copied, 3);
        EXPECT_EQ(again.copy.alreadyThere, 3);
        EXPECT_EQ(again.orderListPath, report.orderListPath);
        // The first a.jpg went to a (2).jpg, so a repeat has to recognise it there. Looking only
        // at a.jpg, which holds another picture, would add a further copy at each run.
        EXPECT_FALSE(QFile::exists(dest.filePath(QStringLiteral("6寸/a (3).jpg"))));
        EXPECT_FALSE(QFile::exists(dest.filePath(QStringLiteral("订单清单 (2).csv"))));
        EXPECT_TRUE(
            QString::fromUtf8(readFile(again.orderListPath))
                .contains(
                    QStringLiteral("6寸,a (2).jpg,%1a.jpg,6寸,2,2.68,5.36,已在目标文件夹\r\n").arg(from)));
    }

    // Pictures of two sizes, three of one name in one size folder, whose files are ready for
    // their turn in an order chosen by the test.
    class CopyBySizeInFlight : public testing::Test {
    protected:
        void SetUp() override
        {
            // The folders come first because writeFile does not create them. A failed ASSERT in
            // SetUp keeps the test body from running.
            ASSERT_TRUE(QDir(m_source.path()).mkpath(QStringLiteral("sub")));
            ASSERT_TRUE(QDir(m_dest.path()).mkpath(QStringLiteral("6寸")));
            // The three texts "older a", "cover a" and "cover b" are each 7 bytes long, so file
            // size cannot tell them apart and only their content can.
            writeFile(m_dest.filePath(QStringLiteral("6寸/a.jpg")), "older a");
            writeFile(m_source.filePath(QStringLiteral("a.jpg")), "cover a");
            writeFile(m_source.filePath(QStringLiteral("sub/a.jpg")), "cover b");
            writeFile(m_source.filePath(QStringLiteral("b.jpg")), "b");
            const auto item = [this](const char* name, const char* path, const char* size) {
                return OrderItem { QString::fromUtf8(name), m_source.filePath(QString::fromUtf8(path)),
                    QString::fromUtf8(size), QStringLiteral("15.24"), QStringLiteral("10.16"),
                    QStringLiteral("1"), QStringLiteral("1") };
            };
            // The last a.jpg is the first one again: the copy finds it where that one went.
            m_items = { item("a.jpg", "a.jpg", "6寸"), item("b.jpg", "b.jpg", "8寸"),
                item("a.jpg", "sub/a.jpg", "6寸"), item("a.jpg", "a.jpg", "6寸") };
        }

        // The order list's lines after its captions, "{src}" for the source folder.
        [[nodiscard]] QStringList list() const
        {
            // The temporary folder's path changes at every run, so it is replaced by a fixed mark
            // before the lines are compared.
            QStringList lines = QString::fromUtf8(readFile(m_dest.filePath(QStringLiteral("订单清单.csv"))))
                                    .replace(m_source.path() + u'/', QStringLiteral("{src}"))
                                    .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            // A missing list leaves no lines at all, and removeFirst must not be called on an
            // empty list.
            if (!lines.isEmpty())
                lines.removeFirst();
            return lines;
        }

        QTemporaryDir m_source;
        QTemporaryDir m_dest;
        std::vector<OrderItem> m_items;
    };

    TEST_F(CopyBySizeInFlight, LastReadyFirstGivesTheNamesAndListOfTheOneByOneCopy)
    {
        // Items 3, 2 and 0 of 6寸 become ready in that order; 8寸 is copied after.
        const std::vector<qsizetype> order { 3, 2, 0, 1 };
        std::mutex mutex;
        std::condition_variable changed;
        std::size_t arrived = 0;
        CopyOptions options;
        // Called once for each item, from the threads that prepare them. An item waits until order
        // names it, then moves arrived on to let the next one pass. The condition reads
        // order[arrived], so there must be no more calls than the four entries.
        options.ready = [&](qsizetype item) {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return order[arrived] == item; });
            ++arrived;
            // Waiters wait for different items, so all are woken; waking a single one could pick a
            // thread whose turn has not come.
            changed.notify_all();
        };

        const SizeCopyReport report = copyBySize(m_items, m_dest.path(), options);

        // placed follows the order of the items given, not that of the folders or of readiness.
        // Item 3 was ready first and still shares the file of item 0, as it would if they were
        // copied one at a time.
        EXPECT_EQ(
            report.placed, QStringList({ "6寸/a (2).jpg", "8寸/b.jpg", "6寸/a (3).jpg", "6寸/a (2).jpg" }));
        EXPECT_EQ(readFile(m_dest.filePath(QStringLiteral("6寸/a.jpg"))), "older a");
        EXPECT_EQ(readFile(m_dest.filePath(QStringLiteral("6寸/a (3).jpg"))), "cover b");
        // The list goes folder by folder, so items 0, 2 and 3 stand before item 1. The repeated
        // picture keeps its line and its amount, since it was ordered twice even though one file
        // serves both.
        EXPECT_EQ(list(),
            QStringList({ "6寸,a (2).jpg,{src}a.jpg,6寸,1,1.00,1.00,已转存",
                "6寸,a (3).jpg,{src}sub/a.jpg,6寸,1,1.00,1.00,已转存",
                "6寸,a (2).jpg,{src}a.jpg,6寸,1,1.00,1.00,已在目标文件夹",
                "8寸,b.jpg,{src}b.jpg,8寸,1,1.00,1.00,已转存" }));
    }

    TEST_F(CopyBySizeInFlight, ACancelListsTheRowsInFlightAndAfterAsNotCopiedAndLeavesNoTemporary)
    {
        std::stop_source stop;
        CopyOptions options;
        options.stop = stop.get_token();
        // The first item waits until the two after it are ready, then the copy is cancelled.
        std::mutex mutex;
        std::condition_variable changed;
        int ready = 0;
        // Item 0 is held until items 2 and 3, which follow it in 6寸, have raised ready to 2. At
        // the cancel these two are then prepared but not yet in place, which is the state the test
        // is about.
        options.ready = [&](qsizetype item) {
            std::unique_lock lock(mutex);
            if (item == 0)
                changed.wait(lock, [&] { return ready == 2; });
            else
                ++ready;
            changed.notify_all();
        };
        // Stops after the first finished item, so exactly one picture is copied and three are
        // left.
        options.progress = [&](const CopyProgress& progress) {
            if (progress.done == 1)
                stop.request_stop();
        };

        const SizeCopyReport report = copyBySize(m_items, m_dest.path(), options);

        EXPECT_TRUE(report.copy.cancelled);
        EXPECT_EQ(report.copy.notCopied, 3);
        // Rows that were not copied show their source name a.jpg, since no free name was settled
        // for them, with a price but no amount.
        EXPECT_EQ(list(),
            QStringList({ "6寸,a (2).jpg,{src}a.jpg,6寸,1,1.00,1.00,已转存",
                "6寸,a.jpg,{src}sub/a.jpg,6寸,1,1.00,,未转存：已取消",
                "6寸,a.jpg,{src}a.jpg,6寸,1,1.00,,未转存：已取消",
                "8寸,b.jpg,{src}b.jpg,8寸,1,1.00,,未转存：已取消" }));
        // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
        // QDir sorts by name, and the space in "a (2).jpg" comes before the dot in "a.jpg".
        EXPECT_EQ(QDir(m_dest.filePath(QStringLiteral("6寸"))).entryList(QDir::Files | QDir::Hidden),
            QStringList({ "a (2).jpg", "a.jpg" }));
        // The cancel came before the turn of 8寸, and a folder without pictures is not left behind.
        EXPECT_FALSE(QFileInfo::exists(m_dest.filePath(QStringLiteral("8寸"))));
    }

    // The two lists run side by side: folders[i] is where the picture of sizes[i] is expected, so
    // they must have the same length.
    struct CollisionCase {
        const char* name;
        std::vector<const char*> sizes; // one picture of each, in list order
        std::vector<const char*> folders; // where each went
    };
    CMCHECK_PRINT_AS_NAME(CollisionCase)

    class SizeFolders : public testing::TestWithParam<CollisionCase> { };

    TEST_P(SizeFolders, TwoDifferentSizesNeverShareAFolder)
    {
        QTemporaryDir source;
        QTemporaryDir dest;
        std::vector<OrderItem> items;
        for (std::size_t i = 0; i < GetParam().sizes.size(); ++i) {
            // Each picture has its own name and holds that name as its content, so reading it back
            // shows both that it arrived and that no other picture took its place.
            const QString name = QStringLiteral("p%1.jpg").arg(i);
            writeFile(source.filePath(name), name.toUtf8());
            items.push_back({ name, source.filePath(name), QString::fromUtf8(GetParam().sizes[i]),
                QStringLiteral("15.24"), QStringLiteral("10.16"), QStringLiteral("1"), QStringLiteral("1") });
        }
        const SizeCopyReport report = copyBySize(items, dest.path());
        EXPECT_TRUE(report.copy.allCopied()) << report.copy.message().toStdString();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const QString folder = QString::fromUtf8(GetParam().folders[i]);
            EXPECT_EQ(
                readFile(QDir(dest.path()).filePath(folder + u'/' + items[i].name)), items[i].name.toUtf8())
                << folder.toStdString();
        }
    }

    // In the first case "A4." loses its dot and would become A4, which belongs to another size, so
    // it gets A4 (2), while the third picture returns to A4. In the second, all three names clean
    // to a_b and are numbered in order of appearance. 6R and 6r are kept apart because a file
    // system that ignores case would merge them.
    INSTANTIATE_TEST_SUITE_P(Order, SizeFolders,
        testing::Values(CollisionCase { "a_trailing_dot_gets_its_own_folder", { "A4", "A4.", "A4" },
                            { "A4", "A4 (2)", "A4" } },
            CollisionCase {
                "three_separators_three_folders", { "a/b", "a:b", "a|b" }, { "a_b", "a_b (2)", "a_b (3)" } },
            CollisionCase { "names_differing_in_case_only", { "6R", "6r" }, { "6R", "6r (2)" } }),
        caseName<CollisionCase>);

    TEST(CopyBySize, ALongSizeNameIsCutBetweenCharactersAndAFolderThatCannotBeMadeSaysWhy)
    {
        QTemporaryDir source;
        QTemporaryDir dest;
        writeFile(source.filePath(QStringLiteral("a.jpg")), "picture a");
        writeFile(source.filePath(QStringLiteral("b.jpg")), "picture b");
        // 100 three-byte characters: 300 bytes, over the 255 a folder name may have.
        const QString longName = QString(100, QChar(u'寸'));
        // 85 × 3 = 255 bytes, exactly the limit. Whole characters are dropped, so the cut does not
        // leave part of one at the end.
        EXPECT_EQ(safeFolderName(longName), QString(85, QChar(u'寸')));
        // A plain file already has the name 6寸, so no folder of that name can be created.
        writeFile(dest.filePath(QStringLiteral("6寸")), "a file where the folder should go");
        const std::vector<OrderItem> items {
            { QStringLiteral("a.jpg"), source.filePath(QStringLiteral("a.jpg")), longName,
                QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1") },
            { QStringLiteral("b.jpg"), source.filePath(QStringLiteral("b.jpg")), QStringLiteral("6寸"),
                QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1") }
        };
        const SizeCopyReport report = copyBySize(items, dest.path());
        // The failure of one size's folder does not stop the others: a.jpg arrives, and b.jpg is
        // the single failure, with a reason that names the folder as the cause.
        EXPECT_EQ(readFile(dest.filePath(QString(85, QChar(u'寸')) + QStringLiteral("/a.jpg"))), "picture a");
        ASSERT_EQ(report.copy.failures.size(), 1U);
        EXPECT_EQ(report.copy.failures[0].name, u"b.jpg");
        EXPECT_TRUE(report.copy.failures[0].reason.startsWith(u"无法创建尺寸文件夹"))
            << report.copy.failures[0].reason.toStdString();
    }

    TEST(CopyBySize, AnOrderListAlreadyThereWithOtherContentIsKept)
    {
        QTemporaryDir dest;
        writeFile(dest.filePath(QStringLiteral("订单清单.csv")), "yesterday's order");
        // With no items there is nothing to copy, yet a list is still written. The file found
        // under its name holds something else, so the new list takes the next free name; a list
        // from an earlier copy is rewritten in place instead, as the first CopyBySize test shows.
        const SizeCopyReport report = copyBySize({}, dest.path());
        EXPECT_EQ(readFile(dest.filePath(QStringLiteral("订单清单.csv"))), "yesterday's order");
        EXPECT_EQ(report.orderListPath, dest.filePath(QStringLiteral("订单清单 (2).csv")));
    }

    // A customer's folder, the pictures of its list, and the lab's folder they are copied into.
    struct CopyFixture {
        QTemporaryDir source;
        QTemporaryDir dest;
        PictureListModel pictures;

        // A ticked 6寸 picture at path (under source) holding bytes; no file when bytes is null.
        void addPicture(const QString& path, const char* bytes, bool picture = true)
        {
            if (bytes != nullptr) {
                // Makes the subfolders in path first, so that two pictures of one name can come
                // from different folders.
                QDir(source.path()).mkpath(QFileInfo(source.filePath(path)).path());
                writeFile(source.filePath(path), bytes);
            }
            const int row = pictures.appendRow();
            pictures.setCell(row, PictureColumn::NAME, QFileInfo(path).fileName());
            pictures.setCell(row, PictureColumn::PATH, source.filePath(path));
            // Without pixels and measurements the row stands for a file that is not a readable
            // picture. It is ticked all the same, so leaving it out is up to startSizeCopy.
            if (picture) {
                pictures.setCell(row, PictureColumn::WIDTH_PX, QStringLiteral("1800"));
                pictures.setCell(row, PictureColumn::HEIGHT_PX, QStringLiteral("1200"));
                pictures.setCell(row, PictureColumn::WIDTH_CM, QStringLiteral("15.24"));
                pictures.setCell(row, PictureColumn::HEIGHT_CM, QStringLiteral("10.16"));
                pictures.setCell(row, PictureColumn::SIZE_NAME, QStringLiteral("6寸"));
            } else {
                pictures.setCell(row, PictureColumn::SIZE_NAME, QStringLiteral("未设置此尺寸"));
            }
            pictures.setTicked(row, true);
        }

        // The copy by size as the window runs it; its closing message.
        QString copy()
        {
            // Prices come from this book, as addPicture sets no cost. The float 2.675F is stored
            // slightly below 2.675, so plainly rounding it to two places would give 2.67; the
            // lists expect 2.68.
            const PriceBook book { { { QStringLiteral("6寸"), 15.24F, 10.16F, 2.675F } }, QStringLiteral("0"),
                150 };
            // The steps depend on each other: start picks the ticked pictures and counts those
            // left out, copyBySize handles the items, and the outcome needs the report and that
            // count to word its messages.
            const SizeCopyStart start = startSizeCopy(pictures, book);
            const EditOutcome outcome
                = sizeCopyOutcome(copyBySize(start.items, dest.path()), dest.path(), start.leftOut);
            return outcome.messages.join(u'\n');
        }
    };

    // A case changes the fixture before the first copy and, if second is set, again before another
    // copy into the same target. An empty second means a single run.
    struct CopyCase {
        std::string name;
        std::function<void(CopyFixture&)> first;
        std::function<void(CopyFixture&)> second; // a second run after these changes, when set
        QStringList list; // the list's lines after its captions, "{src}" for the source folder
        QStringList said; // lines the closing message holds
    };
    CMCHECK_PRINT_AS_NAME(CopyCase)

    class CopyBySizeList : public testing::TestWithParam<CopyCase> { };

    TEST_P(CopyBySizeList, DescribesTheFolderAsItIsNow)
    {
        CopyFixture fixture;
        GetParam().first(fixture);
        // Only the message of the latest run is kept, so said describes the second copy where
        // there is one.
        QString said = fixture.copy();
        if (GetParam().second) {
            GetParam().second(fixture);
            said = fixture.copy();
        }

        const QString src = fixture.source.path() + u'/';
        // The captions are part of the expected lines, so the whole list is compared and an extra
        // or missing line fails the test.
        QStringList expected { QStringLiteral("文件夹,文件名,源文件,尺寸,份数,单价,金额,状态") };
        for (const QString& line : GetParam().list)
            expected << QString(line).replace(QStringLiteral("{src}"), src);
        const QString list
            = QString::fromUtf8(readFile(fixture.dest.filePath(QStringLiteral("订单清单.csv"))));
        EXPECT_EQ(list.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), expected);
        // The message is split first, so an expected text has to be a whole line of it and not
        // just part of one.
        for (const QString& line : GetParam().said)
            EXPECT_TRUE(said.split(u'\n').contains(line)) << said.toStdString();
        EXPECT_TRUE(
            said.endsWith(QStringLiteral("已导出：") + fixture.dest.filePath(QStringLiteral("订单清单.csv"))))
            << said.toStdString();
        // Exactly one CSV file may be there, so a second run that added a numbered list would fail
        // here.
        EXPECT_EQ(
            QDir(fixture.dest.path()).entryList({ QStringLiteral("*.csv") }), QStringList { "订单清单.csv" });
    }

    INSTANTIATE_TEST_SUITE_P(Order, CopyBySizeList,
        testing::Values(CopyCase { "two_pictures_of_one_name_are_listed_by_their_names_in_the_folder",
                            [](CopyFixture& f) {
                                // Same file name but different content: the second picture is kept
                                // under a free name, and the message tells where it went.
                                f.addPicture(QStringLiteral("a/封面.jpg"), "cover a");
                                f.addPicture(QStringLiteral("b/封面.jpg"), "cover b");
                            },
                            {},
                            { "6寸,封面.jpg,{src}a/封面.jpg,6寸,1,2.68,2.68,已转存",
                                "6寸,封面 (2).jpg,{src}b/封面.jpg,6寸,1,2.68,2.68,已转存" },
                            { "6寸/封面.jpg 已另存为 6寸/封面 (2).jpg" } },
            CopyCase { "a_missing_source_is_listed_as_not_copied_without_an_amount",
                [](CopyFixture& f) {
                    f.addPicture(QStringLiteral("a.jpg"), "a");
                    // A null content adds the row without writing a file. The copy then counts one
                    // success and one failure, and the line has no amount.
                    f.addPicture(QStringLiteral("gone.jpg"), nullptr);
                },
                {},
                { "6寸,a.jpg,{src}a.jpg,6寸,1,2.68,2.68,已转存",
                    "6寸,gone.jpg,{src}gone.jpg,6寸,1,2.68,,未转存：源文件不存在" },
                { "转存未全部完成：成功 1 个，失败 1 个。", "gone.jpg：源文件不存在" } },
            CopyCase { "a_file_already_in_the_lab_folder_is_counted",
                [](CopyFixture& f) {
                    f.addPicture(QStringLiteral("a.jpg"), "a");
                    QDir(f.dest.path()).mkdir(QStringLiteral("6寸"));
                    // The same content as the source, so nothing is saved again, yet the line
                    // carries its full amount of 2.68.
                    writeFile(f.dest.filePath(QStringLiteral("6寸/a.jpg")), "a");
                },
                {}, { "6寸,a.jpg,{src}a.jpg,6寸,1,2.68,2.68,已在目标文件夹" },
                { "1 个文件已在目标文件夹中，未重复保存" } },
            CopyCase { "a_second_run_rewrites_the_one_list_with_both_runs_files",
                [](CopyFixture& f) { f.addPicture(QStringLiteral("a.jpg"), "a"); },
                [](CopyFixture& f) {
                    // The second order holds b.jpg alone, since row 0 is unticked, but a.jpg still
                    // lies in the target folder. Its line has to survive the rewrite, because the
                    // list describes the folder and not just the latest run.
                    f.pictures.setTicked(0, false);
                    f.addPicture(QStringLiteral("b.jpg"), "b");
                },
                { "6寸,a.jpg,{src}a.jpg,6寸,1,2.68,2.68,已转存",
                    "6寸,b.jpg,{src}b.jpg,6寸,1,2.68,2.68,已转存" },
                { "转存成功！" } },
            CopyCase { "a_ticked_text_file_is_neither_copied_nor_listed",
                [](CopyFixture& f) {
                    f.addPicture(QStringLiteral("a.jpg"), "a");
                    // The false leaves the row without measurements. The text file gets no line in
                    // the list and is mentioned only in the closing message.
                    f.addPicture(QStringLiteral("客户要求.txt"), "please", false);
                },
                {}, { "6寸,a.jpg,{src}a.jpg,6寸,1,2.68,2.68,已转存" },
                { "1 个文件不是可读的图片，未计入订单。" } }),
        caseName<CopyCase>);

} // namespace
} // namespace cmcheck
