#include "asordinaryuser.h"
#include "bytebuilder.h"
#include "casename.h"
#include "catalogue/collectfiles.h"
#include "catalogue/threadusage.h"
#include "qstringprinter.h"
#include "toolongpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <system_error>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // Each test gets a fresh fixture object and so its own empty root, which goes away with the
    // fixture; no test sees another's files.
    class CollectFiles : public testing::Test {
    protected:
        // Creates the files (and their folders) given by paths relative to the tree's root.
        void make(const QStringList& relativePaths)
        {
            for (const QString& relative : relativePaths) {
                // A name without a folder has the path ".", for which mkpath succeeds at once. A
                // failed ASSERT leaves just this helper, not the calling test, so the test goes on
                // with an incomplete tree.
                ASSERT_TRUE(QDir(m_dir.path()).mkpath(QFileInfo(relative).path()));
                (void)writeFixture(m_dir.path(), relative, "x");
            }
        }

        // The walk's files as paths relative to the root, with "/" between folders.
        [[nodiscard]] QStringList walk() const { return relative(collectFiles(m_dir.path())); }

        // Compares on "/" so that the expected lists read the same on each platform. The cut is
        // the root's length plus one for the separator: under a root of 10 characters, a path
        // loses its first 11.
        [[nodiscard]] QStringList relative(const std::vector<FoundFile>& files) const
        {
            QStringList paths;
            for (const FoundFile& file : files)
                paths << QDir::fromNativeSeparators(file.path()).mid(m_dir.path().size() + 1);
            return paths;
        }

        QTemporaryDir m_dir;
    };

    TEST_F(CollectFiles, OwnFilesComeBeforeSubfoldersAndEachSubfolderIsWalkedCompletely)
    {
        // The names are given out of order on purpose, so that an order taken from creation would
        // not pass. Folder b shows the nesting: its own b.jpg first, then deep, and c comes after
        // the whole of b.
        make({ "b/deep/c.jpg", "a/x.jpg", "b/b.jpg", "z.jpg", "a.jpg", "c/d.jpg" });
        EXPECT_EQ(walk(), QStringList({ "a.jpg", "z.jpg", "a/x.jpg", "b/b.jpg", "b/deep/c.jpg", "c/d.jpg" }));
    }

    TEST_F(CollectFiles, FilesAndFoldersComeInNaturalOrder)
    {
        // Plain text order would put IMG_10 before IMG_2 and all capitals before img_3. The
        // expected order compares digit runs as numbers (2, 3, 10) and ignores case; the folders
        // follow the same rule, 9 before 10.
        make({ "IMG_10.jpg", "IMG_2.jpg", "img_3.JPG", "10/a.jpg", "9/a.jpg", "Album/a.jpg" });
        EXPECT_EQ(walk(),
            QStringList({ "IMG_2.jpg", "img_3.JPG", "IMG_10.jpg", "9/a.jpg", "10/a.jpg", "Album/a.jpg" }));
    }

    TEST_F(CollectFiles, DotFoldersAndHiddenFilesAreLeftOut)
    {
        // Dot names are tried at the root and one level down, both as files and as folders. A file
        // with an ordinary name inside a dot folder, such as .thumbnails/a.jpg, must be left out
        // along with its folder.
        make({ ".hidden.jpg", ".git/objects/x", ".thumbnails/a.jpg", "sub/.cache/b.jpg", "sub/.DS_Store",
            "sub/seen.jpg", "seen.jpg" });
        EXPECT_EQ(walk(), QStringList({ "seen.jpg", "sub/seen.jpg" }));
    }

    TEST_F(CollectFiles, SameNameInTwoFoldersGivesTwoFiles)
    {
        make({ "day1/IMG_1.jpg", "day2/IMG_1.jpg" });
        const std::vector<FoundFile> files = collectFiles(m_dir.path());
        ASSERT_EQ(files.size(), 2U);
        EXPECT_EQ(files[0].name, "IMG_1.jpg");
        EXPECT_EQ(files[1].name, "IMG_1.jpg");
        // Equal names must not be merged: the folder is what tells the two files apart.
        EXPECT_NE(files[0].path(), files[1].path());
    }

    TEST_F(CollectFiles, PathsAreTheFolderASeparatorAndTheNameWithoutDoubledSeparators)
    {
        make({ "sub/a.jpg" });
        const QString sep = QDir::separator();
        // The root is passed with two extra slashes, which must not reappear in the folder or path
        // of a found file.
        const std::vector<FoundFile> files = collectFiles(m_dir.path() + "//");
        ASSERT_EQ(files.size(), 1U);
        EXPECT_EQ(files[0].folder, QDir::toNativeSeparators(m_dir.path()) + sep + "sub" + sep);
        EXPECT_EQ(files[0].path(), QDir::toNativeSeparators(m_dir.filePath("sub/a.jpg")));
    }

    // A symbolic link to a folder (QFile::link makes a shortcut file on Windows).
    bool linkFolder(const QString& target, const QString& link)
    {
        std::error_code error;
        std::filesystem::create_directory_symlink(
            QFileInfo(target).filesystemFilePath(), QFileInfo(link).filesystemFilePath(), error);
        return !error;
    }

    TEST_F(CollectFiles, AFolderReachedAgainThroughALinkIsNotWalkedAgain)
    {
        make({ "a.jpg", "sub/b.jpg" });
        if (!linkFolder(m_dir.path(), m_dir.filePath("sub/back-to-root"))
            || !linkFolder(m_dir.filePath("sub"), m_dir.filePath("sub/itself")))
            GTEST_SKIP() << "this file system makes no folder links";
        EXPECT_EQ(walk(), QStringList({ "a.jpg", "sub/b.jpg" }));
    }

    TEST_F(CollectFiles, AFolderThatCannotBeReadIsPassedOver)
    {
        make({ "a/1.jpg", "b/2.jpg", "c/3.jpg" });
        const QString locked = m_dir.filePath("b");
        // Root reads any folder, so the walk runs with an ordinary user's rights (as CI runs as
        // root) over a tree that is open to others but for the locked folder.
        const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
        ASSERT_TRUE(QFile::setPermissions(m_dir.path(), open));
        if (!QFile::setPermissions(locked, QFileDevice::Permissions {}))
            GTEST_SKIP() << "this platform gives no way to lock a folder against the test";
        bool readable = false;
        QStringList files;
        {
            const AsOrdinaryUser ordinaryUser;
            readable = !QDir(locked).entryList(QDir::Files).isEmpty();
            files = walk();
        }
        (void)QFile::setPermissions(locked, open);
        if (readable)
            GTEST_SKIP() << "this platform gives no way to lock a folder against the test";
        EXPECT_EQ(files, QStringList({ "a/1.jpg", "c/3.jpg" }));
    }

#ifdef Q_OS_UNIX
    TEST_F(CollectFiles, PipesAreNotListedSinceOpeningOneWouldBlock)
    {
        make({ "a.jpg" });
        ASSERT_EQ(::mkfifo(QFile::encodeName(m_dir.filePath("pipe")).constData(), 0600), 0);
        EXPECT_EQ(walk(), QStringList({ "a.jpg" }));
    }
#endif

#ifdef Q_OS_UNIX
    // None of these holds a picture, and opening a pipe would wait for a writer.
    TEST_F(CollectFiles, LinksToPipesAndBrokenLinksAreNotListed)
    {
        make({ "a.jpg" });
        ASSERT_EQ(::mkfifo(QFile::encodeName(m_dir.filePath("pipe")).constData(), 0600), 0);
        ASSERT_TRUE(QFile::link(m_dir.filePath("pipe"), m_dir.filePath("x.jpg")));
        ASSERT_TRUE(QFile::link(m_dir.filePath("gone.jpg"), m_dir.filePath("broken.jpg")));
        ASSERT_TRUE(QFile::link(m_dir.filePath("a.jpg"), m_dir.filePath("b.jpg")));
        EXPECT_EQ(walk(), QStringList({ "a.jpg", "b.jpg" }));
    }
#endif

    // Folders are told apart by identity, not by their path's text, so depth costs no more
    // than the folders themselves.
    TEST_F(CollectFiles, ATreeTwoThousandFoldersDeepIsListedWhole)
    {
#ifdef Q_OS_WIN
        // Under Wine every level of so deep a tree costs a round trip to its server per level
        // above it, and 2000 take many minutes to make; 300 still pass the 260 characters of
        // a plain Windows path.
        constexpr int LEVELS = 300;
#else
        constexpr int LEVELS = 2000;
#endif
        QString deep;
        for (int level = 0; level < LEVELS; ++level)
            deep += "d/";
        make({ "top.jpg", deep + "bottom.jpg", "d/middle.jpg" });
        EXPECT_EQ(walk(), QStringList({ "top.jpg", "d/middle.jpg", deep + "bottom.jpg" }));
    }

    // The paths the walk must name as not listed (as the list shows them), and what must stay
    // alive until the walk is over.
    struct LeftOutTree {
        // In the order the walk reports them, with native separators and, for a folder, one at the
        // end.
        QStringList named;
        // Type-erased so that a case can hold whatever it needs: a TooLongPath object in one, a
        // mere clean-up action in the other.
        std::shared_ptr<void> keep;
    };

    struct LeftOutCase {
        const char* name;
        // Makes the tree below root; none when the platform cannot make the case.
        std::function<std::optional<LeftOutTree>(const QString& root)> make;
    };

    // GoogleTest finds this by argument lookup when it prints a parameter; otherwise it would dump
    // the bytes of the struct, the std::function included.
    void PrintTo(const LeftOutCase& c, std::ostream* os) { *os << c.name; }

    class LeftOut : public testing::TestWithParam<LeftOutCase> { };

    // What cannot be listed is named; everything else is still listed. The walk runs with an
    // ordinary user's rights over a tree open to others (as CI runs as root).
    TEST_P(LeftOut, TheWalkListsWhatItCanAndNamesEveryFolderItCouldNotList)
    {
        QTemporaryDir dir;
        const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
        ASSERT_TRUE(QFile::setPermissions(dir.path(), open));
        ASSERT_TRUE(QDir(dir.path()).mkpath("a"));
        (void)writeFixture(dir.path(), "a/1.jpg", "x");
        // Declared after dir and therefore destroyed before it: keep is released first, which
        // unlocks the folder while the temporary folder still exists, and then the tree is
        // removed.
        const std::optional<LeftOutTree> expected = GetParam().make(dir.path());
        if (!expected)
            GTEST_SKIP() << "this platform cannot make the case";

        std::vector<Unreadable> unreadable;
        std::vector<FoundFile> files;
        {
            const AsOrdinaryUser ordinaryUser;
            // The empty callback and default stop token leave progress and stopping out of it; a
            // default token can never ask for a stop.
            files = collectFiles(dir.path(), {}, {}, &unreadable);
        }
        // Must be an ASSERT, as front() on an empty vector is undefined. Only the first file is
        // checked, because the tree with the overlong path holds a further file that the walk
        // lists too.
        ASSERT_FALSE(files.empty());
        EXPECT_EQ(files.front().path(), QDir::toNativeSeparators(dir.filePath("a/1.jpg")));
        QStringList named;
        for (const Unreadable& item : unreadable) {
            named << item.path;
            EXPECT_TRUE(item.error) << item.path.toStdString();
        }
        // Compares whole lists, so a folder named twice or one named without cause fails as well
        // as one that is missing.
        EXPECT_EQ(named, expected->named);
    }

    INSTANTIATE_TEST_SUITE_P(Cases, LeftOut,
        testing::Values(
            LeftOutCase { "folder_the_user_may_not_read",
                [](const QString& root) -> std::optional<LeftOutTree> {
                    const QString locked = root + "/locked";
                    // The file goes in before the rights are taken away, and it is what makes the
                    // listing below tell a locked folder from an empty one.
                    if (!QDir(root).mkdir("locked") || writeFixture(locked, "2.jpg", "x").isEmpty()
                        || !QFile::setPermissions(locked, QFileDevice::Permissions {}))
                        return std::nullopt;
                    bool readable = false;
                    {
                        const AsOrdinaryUser ordinaryUser;
                        readable = !QDir(locked).entryList(QDir::Files).isEmpty();
                    }
                    if (readable)
                        return std::nullopt;
                    // Opened again once the walk is over, so the folder can be removed.
                    const std::shared_ptr<void> unlock(nullptr, [locked](void*) {
                        (void)QFile::setPermissions(
                            locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
                    });
                    // The pointer in unlock is null, yet a shared_ptr runs its deleter even then,
                    // once the last copy is gone. Returning it in keep therefore delays the
                    // unlocking until the test drops the tree.
                    return LeftOutTree { { QDir::toNativeSeparators(locked) + QDir::separator() }, unlock };
                } },
            LeftOutCase { "folder_whose_path_is_longer_than_the_system_allows",
                [](const QString& root) -> std::optional<LeftOutTree> {
                    auto tree = std::make_shared<TooLongPath>(root);
                    if (tree->deepest().isEmpty())
                        return std::nullopt;
                    // deepest() already ends with a separator, so the name is appended directly.
                    // The shared pointer goes along as keep, or the tree would end with this
                    // function.
                    const QString folder = tree->deepest() + QString::fromStdString(TooLongPath::folderName())
                        + QDir::separator();
                    return LeftOutTree { { folder }, tree };
                } }),
        [](const testing::TestParamInfo<LeftOutCase>& param) { return param.param.name; });

    TEST_F(CollectFiles, AMissingFolderGivesNoFiles)
    {
        EXPECT_TRUE(collectFiles(m_dir.filePath("missing")).empty());
    }

    TEST_F(CollectFiles, ReportsEachFolderWithTheFilesFoundSoFar)
    {
        make({ "1.jpg", "2.jpg", "a/3.jpg", "a/b/4.jpg", "c/5.jpg" });
        // A report comes on entering a folder, before its own files are counted: 0 at the root, 2
        // at a, 3 at a/b, 4 at c. The fifth file, c/5.jpg, appears in no report.
        std::vector<qsizetype> reports;
        (void)collectFiles(m_dir.path(), [&](qsizetype found) { reports.push_back(found); });
        EXPECT_EQ(reports, (std::vector<qsizetype> { 0, 2, 3, 4 }));
    }

    TEST_F(CollectFiles, AStopEndsTheWalkWithTheFilesFoundSoFar)
    {
        make({ "1.jpg", "a/2.jpg", "b/3.jpg" });
        std::stop_source stop;
        // The root reports 0 and is listed; entering a reports 1 and asks for the stop. The folder
        // just entered adds nothing, so a/2.jpg is missing from the result.
        const auto stopInSecondFolder = [&](qsizetype found) {
            if (found > 0)
                stop.request_stop();
        };
        EXPECT_EQ(relative(collectFiles(m_dir.path(), stopInSecondFolder, stop.get_token())),
            QStringList({ "1.jpg" }));
    }

    // Stands in for the listing: the real one after a delay (a share's round trips), counting how
    // many run at once and how many began after a stop was requested.
    class SlowListing {
    public:
        explicit SlowListing(std::chrono::milliseconds delay, const std::stop_source* stop = nullptr)
            : m_delay(delay)
            , m_stop(stop)
        {
        }

        [[nodiscard]] ListFolderFunction function()
        {
            return [this](const std::filesystem::path& folder) {
                if (m_stop != nullptr && m_stop->stop_requested())
                    ++m_startedAfterTheStop;
                ++m_started;
                const int now = ++m_running;
                int most = m_most.load();
                while (now > most && !m_most.compare_exchange_weak(most, now)) { }
                if (m_delay.count() > 0)
                    std::this_thread::sleep_for(m_delay);
                ListedFolder listed = listFolder(folder);
                --m_running;
                ++m_ended;
                return listed;
            };
        }

        [[nodiscard]] int mostAtOnce() const { return m_most.load(); }
        [[nodiscard]] int started() const { return m_started.load(); }
        [[nodiscard]] int ended() const { return m_ended.load(); }
        [[nodiscard]] int startedAfterTheStop() const { return m_startedAfterTheStop.load(); }

    private:
        std::chrono::milliseconds m_delay;
        const std::stop_source* m_stop;
        std::atomic<int> m_running { 0 };
        std::atomic<int> m_most { 0 };
        std::atomic<int> m_started { 0 };
        std::atomic<int> m_ended { 0 };
        std::atomic<int> m_startedAfterTheStop { 0 };
    };

    // Three levels of folders, each with a file: 1 + 4 + 16 + 64 folders.
    QStringList nestedTree()
    {
        QStringList paths { "top.jpg" };
        for (int a = 0; a < 4; ++a) {
            paths << QString("a%1/f.jpg").arg(a);
            for (int b = 0; b < 4; ++b) {
                paths << QString("a%1/b%2/f.jpg").arg(a).arg(b);
                for (int c = 0; c < 4; ++c)
                    paths << QString("a%1/b%2/c%3/f.jpg").arg(a).arg(b).arg(c);
            }
        }
        return paths;
    }

    QStringList walkWith(const QString& folder, const WalkOptions& options, std::stop_token stop = {},
        const FolderEnteredFunction& entered = {})
    {
        QStringList paths;
        (void)walkFolder(
            folder, entered,
            [&](std::vector<FoundFile>& files) {
                for (const FoundFile& file : files)
                    paths << QDir::fromNativeSeparators(file.path()).mid(folder.size() + 1);
            },
            std::move(stop), options);
        return paths;
    }

    // Listings that wait are made ahead of the walk, several at once; the files come in the
    // walk's order all the same.
    TEST_F(CollectFiles, FoldersAreListedAheadWhileListingsWaitInTheWalksOrder)
    {
        make(nestedTree());
        const QStringList plain = walk();
        ASSERT_EQ(plain.size(), 85);
        SlowListing slow(std::chrono::milliseconds(10));
        WalkOptions options;
        options.list = slow.function();
        options.listingThreads = 8;
        EXPECT_EQ(walkWith(m_dir.path(), options), plain);
        EXPECT_GT(slow.mostAtOnce(), 1);
        EXPECT_LE(slow.mostAtOnce(), 9); // the listing threads and the walk's own
        EXPECT_EQ(slow.started(), 85);
    }

    // Local folders, listed without waiting, are all listed on the walk's own thread. (Where the
    // platform cannot tell blocking from pre-emption, a slow local listing may look like a
    // share's.)
    TEST_F(CollectFiles, FoldersListedWithoutWaitingAreListedOneAtATime)
    {
        const ThreadUsage now = ThreadUsageMeter().read();
        if (!blockedBetween(now, now, std::chrono::nanoseconds::zero()))
            GTEST_SKIP() << "this platform does not tell blocking from pre-emption";
        make(nestedTree());
        SlowListing fast(std::chrono::milliseconds(0));
        WalkOptions options;
        options.list = fast.function();
        EXPECT_EQ(walkWith(m_dir.path(), options), walk());
        EXPECT_EQ(fast.mostAtOnce(), 1);
    }

    // Links back up the tree, listed ahead by several threads: each folder is still walked once,
    // in the walk's order, and the listing ahead ends.
    TEST_F(CollectFiles, AFolderReachedAgainThroughALinkIsWalkedOnceWhenListedAhead)
    {
        make(nestedTree());
        if (!linkFolder(m_dir.path(), m_dir.filePath("a1/b2/c3/back-to-root"))
            || !linkFolder(m_dir.filePath("a0"), m_dir.filePath("a0/b0/up"))
            || !linkFolder(m_dir.filePath("a3/b3"), m_dir.filePath("a3/b3/itself")))
            GTEST_SKIP() << "this file system makes no folder links";
        const QStringList plain = walk();
        ASSERT_EQ(plain.size(), 85);
        SlowListing slow(std::chrono::milliseconds(5));
        WalkOptions options;
        options.list = slow.function();
        options.listingThreads = 4;
        EXPECT_EQ(walkWith(m_dir.path(), options), plain);
        EXPECT_GT(slow.mostAtOnce(), 1);
    }

    // Every listing takes 50 ms; the walk is stopped in its fifth folder. No listing starts
    // after the stop (but for one per listing thread already past its check), every one started
    // has ended when the walk returns, and the files are the first ones in walk order.
    TEST_F(CollectFiles, AStopWhileListingsTake50MsStartsNoMoreListings)
    {
        make(nestedTree());
        const QStringList plain = walk();
        std::stop_source stop;
        SlowListing slow(std::chrono::milliseconds(50), &stop);
        WalkOptions options;
        options.list = slow.function();
        options.listingThreads = 4;
        int entered = 0;
        const QStringList cut = walkWith(m_dir.path(), options, stop.get_token(), [&](qsizetype) {
            if (++entered == 5)
                stop.request_stop();
        });
        EXPECT_EQ(slow.ended(), slow.started());
        EXPECT_LE(slow.startedAfterTheStop(), 4);
        EXPECT_LT(slow.started(), 85);
        ASSERT_EQ(cut.size(), 4);
        EXPECT_EQ(cut, plain.mid(0, 4));
    }

    struct FolderCase {
        const char* name;
        const char* folder;
        const char* shown; // with "/" for the platform's separator
    };

    CMCHECK_PRINT_AS_NAME(FolderCase)

    class FolderPath : public testing::TestWithParam<FolderCase> { };

    TEST_P(FolderPath, GetsOneTrailingSeparatorAndNoDoubledOne)
    {
        EXPECT_EQ(folderPathWithSeparator(GetParam().folder), QDir::toNativeSeparators(GetParam().shown));
    }

    INSTANTIATE_TEST_SUITE_P(Cases, FolderPath,
        testing::Values(FolderCase { "plain_folder_gets_a_separator", "/photos/2024", "/photos/2024/" },
            FolderCase { "trailing_separator_is_not_doubled", "/photos/2024/", "/photos/2024/" },
            FolderCase { "root_keeps_a_single_separator", "/", "/" },
            FolderCase { "doubled_separators_inside_collapse", "/photos//2024///raw", "/photos/2024/raw/" },
            FolderCase { "relative_folder_stays_relative", "photos", "photos/" }),
        caseName<FolderCase>);

    TEST(FolderPathOnNetworkShares, KeepsTheLeadingPairOnlyWhereTheSeparatorIsABackslash)
    {
        // On Windows a leading pair of separators marks a network share and must survive;
        // elsewhere it is an ordinary doubled separator and collapses to one.
        const QString shown = folderPathWithSeparator("//server/share");
        EXPECT_EQ(
            shown, QDir::separator() == u'\\' ? QString("\\\\server\\share\\") : QString("/server/share/"));
    }

} // namespace
} // namespace cmcheck::test
