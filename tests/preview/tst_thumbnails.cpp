/*
 * Checks the thumbnail cache's byte bound, the loader's background decoding and the decode
 * worker's signals. Two loader tests use Gate, which holds loads back to show which are under way
 * together; two others use CountingDecode, which reads real files to show which are decoded again.
 * Both decoders are called on the loader's threads and questioned from the test's thread, so their
 * state sits behind a mutex. They capture themselves by pointer and so are declared before the
 * loader, which is then destroyed first. Results are waited for by running the event loop.
 */
#include "bytebuilder.h"
#include "casename.h"
#include "jpegfixtures.h"
#include "preview/decodeworker.h"
#include "preview/thumbnailcache.h"
#include "preview/thumbnailloader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>

#include <gtest/gtest.h>

namespace cmcheck {

namespace {

    // The tests look at a picture's size and cost, not its colours, so the pixels are not filled
    // in. At four bytes a pixel, tile(16) holds 1024 bytes.
    QImage tile(int side) { return QImage(side, side, QImage::Format_RGB32); }

    TEST(ThumbnailCache, KeepsWithinItsBoundLettingTheLeastRecentlyUsedGoFirst)
    {
        const QImage image = tile(16);
        // The cost is taken for a path and its image together. The paths a to d are one character
        // long and share one image, so the cost of "a" serves for the others and a bound of three
        // costs fits three entries exactly.
        const qsizetype cost = ThumbnailCache::costOf(QStringLiteral("a"), image);
        ThumbnailCache cache(3 * cost);
        for (const char* path : { "a", "b", "c" })
            cache.insert(QString::fromLatin1(path), image);
        EXPECT_EQ(cache.count(), 3);
        ASSERT_TRUE(cache.find(QStringLiteral("a"))); // a is now the most recently used

        // The lookup above left the order of use as b, c, a, so making room for d pushes out b.
        // Had find not counted as a use, a would have gone instead.
        cache.insert(QStringLiteral("d"), image);
        EXPECT_EQ(cache.count(), 3);
        EXPECT_LE(cache.bytes(), cache.capacity());
        EXPECT_FALSE(cache.find(QStringLiteral("b")));
        EXPECT_TRUE(cache.find(QStringLiteral("a")));
        EXPECT_TRUE(cache.find(QStringLiteral("c")));
        EXPECT_TRUE(cache.find(QStringLiteral("d")));

        // Kept again under its path, an entry is counted once.
        cache.insert(QStringLiteral("d"), image);
        EXPECT_EQ(cache.bytes(), 3 * cost);
        // Larger than the whole cache: not kept, and nothing else goes for it.
        cache.insert(QStringLiteral("huge"), tile(64));
        // A 64 by 64 tile holds 16384 bytes of pixels, 16 times those of one small tile, so it
        // cannot fit a bound of three small entries. The count below shows that it pushed nothing
        // out on its way.
        EXPECT_FALSE(cache.find(QStringLiteral("huge")));
        EXPECT_EQ(cache.count(), 3);
    }

    TEST(ThumbnailCache, SixtyFourMebibytesHoldAThousandThumbnailsAndNoMore)
    {
        ThumbnailCache cache;
        EXPECT_EQ(cache.capacity(), 64 * 1024 * 1024);
        const QImage thumbnail = tile(ThumbnailLoader::LONGEST_SIDE); // 256 KiB
        for (int i = 0; i < 1000; ++i)
            cache.insert(QString::number(i), thumbnail);
        EXPECT_LE(cache.bytes(), cache.capacity());
        // Pixels alone would let exactly 256 pictures of 256 KiB fill 64 MiB. A count below 256
        // therefore shows that an entry is charged for more than its pixels.
        EXPECT_LT(cache.count(), 256);
        // Nothing is looked up between the inserts, so the order of use is the order of insertion:
        // the last picture stays and the first is long gone.
        EXPECT_TRUE(cache.find(QStringLiteral("999")));
        EXPECT_FALSE(cache.find(QStringLiteral("0")));
    }

    TEST(ThumbnailLoader, DecodesOffTheCallersThreadAndThenAnswersFromTheCache)
    {
        int argc = 0;
        // Waiting for a signal runs an event loop, which needs an application object. It is made
        // before the loader so that it also outlives it.
        QCoreApplication application(argc, nullptr);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("wide.png"));
        ASSERT_TRUE(QImage(600, 300, QImage::Format_RGB32).save(path));
        const QString missing = dir.filePath(QStringLiteral("missing.png"));

        ThumbnailLoader loader;
        QSignalSpy ready(&loader, &ThumbnailLoader::ready);
        // Nothing is kept yet, so the call returns an empty optional at once and the decode goes
        // on in the background. The ready signal then names the path, and a second call gets the
        // picture.
        EXPECT_FALSE(loader.thumbnail(path));
        ASSERT_TRUE(ready.wait(5000));
        EXPECT_EQ(ready.takeFirst().at(0).toString(), path);
        const std::optional<QImage> thumbnail = loader.thumbnail(path);
        ASSERT_TRUE(thumbnail);
        // The longer side is brought down to 256 and the other follows in proportion: 600 by 300
        // becomes 256 by 128.
        EXPECT_EQ(thumbnail->size(), QSize(256, 128));

        // What cannot be decoded is kept as such: a null image, not asked for again.
        EXPECT_FALSE(loader.thumbnail(missing));
        ASSERT_TRUE(ready.wait(5000));
        const std::optional<QImage> none = loader.thumbnail(missing);
        // An empty optional means that no answer is kept yet, while an optional holding a null
        // image means that the decode was tried and failed. Callers have to tell the two apart.
        ASSERT_TRUE(none);
        EXPECT_TRUE(none->isNull());
    }

    // Stands for the decoder behind a share: every load waits until the test opens the gate
    // (or until it is no longer wanted), and the gate counts the loads waiting at once.
    class Gate {
    public:
        // The returned function holds a bare pointer to this Gate, so the Gate must outlive the
        // loader that calls it.
        ThumbnailDecode decode()
        {
            return [this](const QString& path, QSize, const DecodeCancelled& cancelled) {
                std::unique_lock lock(m_mutex);
                m_begun << path;
                ++m_waiting;
                bool stopped = false;
                // Cancelling does not notify the condition variable, so the wait wakes every
                // millisecond to ask again. m_open is tested first: once the gate is open, a load
                // ends as decoded without asking whether it is still wanted.
                while (!m_open && !(stopped = cancelled()))
                    m_opened.wait_for(lock, std::chrono::milliseconds(1));
                --m_waiting;
                if (stopped)
                    return DecodedPicture { {}, DecodeOutcome::Cancelled };
                return DecodedPicture { tile(8), DecodeOutcome::Decoded };
            };
        }
        // There is no way to close the gate again, so loads that begin after this call pass
        // straight through.
        void open()
        {
            const std::scoped_lock lock(m_mutex);
            m_open = true;
            m_opened.notify_all();
        }
        [[nodiscard]] int waiting() const
        {
            const std::scoped_lock lock(m_mutex);
            return m_waiting;
        }
        [[nodiscard]] QSet<QString> begun() const
        {
            const std::scoped_lock lock(m_mutex);
            // With several threads the order in which loads begin is not fixed, so the tests
            // compare sets.
            return { m_begun.cbegin(), m_begun.cend() };
        }

    private:
        // Guards the three members below it that change. It is mutable so that the const getters
        // can lock it too.
        mutable std::mutex m_mutex;
        std::condition_variable m_opened;
        QStringList m_begun;
        int m_waiting = 0;
        bool m_open = false;
    };

    // Reads the first argument of each ready signal, the path. A set is enough, since loads on
    // several threads may finish in any order.
    QSet<QString> arrivedPaths(const QSignalSpy& ready)
    {
        QSet<QString> paths;
        for (const QList<QVariant>& signal : ready)
            paths.insert(signal.at(0).toString());
        return paths;
    }

    // For example, named("shown", 2) gives /share/shown0.jpg and /share/shown1.jpg. Gate's decoder
    // opens no file, so the paths need not exist.
    QStringList named(const char* prefix, int count)
    {
        QStringList paths;
        for (int i = 0; i < count; ++i)
            paths << QStringLiteral("/share/%1%2.jpg").arg(QLatin1String(prefix)).arg(i);
        return paths;
    }

    TEST(ThumbnailLoader, keepsSeveralLoadsInFlightForTheRowsInViewBeforeTheNextScreen)
    {
        int argc = 0;
        QCoreApplication application(argc, nullptr);
        Gate gate;
        ThumbnailLoader loader(gate.decode(), 4);
        QSignalSpy ready(&loader, &ThumbnailLoader::ready);
        // Six rows in view against four loads at once: the view alone keeps the loader busy, so a
        // row from the next screen among the first four would show a wrong order.
        const QStringList shown = named("shown", 6);
        const QStringList ahead = named("ahead", 3);
        loader.showRows(1, shown, ahead);

        // Four wait on the share at once, all of them rows in view.
        EXPECT_TRUE(QTest::qWaitFor([&] { return gate.waiting() == 4; }, 5000));
        EXPECT_EQ(gate.begun(), QSet<QString>(shown.cbegin(), shown.cbegin() + 4));
        gate.open();
        // Nine arrivals are the six rows in view and the three ahead, each said ready once its
        // load is through.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ready.size() == 9; }, 5000));
        EXPECT_EQ(arrivedPaths(ready),
            QSet<QString>(shown.cbegin(), shown.cend()) + QSet<QString>(ahead.cbegin(), ahead.cend()));

        // Kept, they are not loaded again when the list shows them again.
        loader.showRows(1, shown, ahead);
        QCoreApplication::processEvents();
        EXPECT_EQ(gate.begun().size(), 9);
        EXPECT_TRUE(loader.keptThumbnail(shown.front()));
    }

    TEST(ThumbnailLoader, dropsTheRowsScrolledAwayAndStopsTheirLoadsUnderWay)
    {
        int argc = 0;
        QCoreApplication application(argc, nullptr);
        Gate gate;
        ThumbnailLoader loader(gate.decode(), 2);
        QSignalSpy ready(&loader, &ThumbnailLoader::ready);
        const QStringList before = named("before", 4);
        loader.showRows(1, before, named("beforeAhead", 4));
        // Both loads are now held at the gate, so the new view below is certain to find them under
        // way and not finished.
        EXPECT_TRUE(QTest::qWaitFor([&] { return gate.waiting() == 2; }, 5000));

        // Scrolled far away: the two under way stop, the rest of the old rows never start.
        const QStringList after = named("after", 3);
        loader.showRows(1, after, {});
        // With two loads at once and the gate shut, after1 can begin only when both old loads have
        // stopped, as after0 takes the other place. Opening the gate sooner could let the old
        // loads end as decoded and arrive.
        EXPECT_TRUE(QTest::qWaitFor([&] { return gate.begun().contains(after[1]); }, 5000));
        gate.open();
        EXPECT_TRUE(QTest::qWaitFor([&] { return ready.size() == 3; }, 5000));
        EXPECT_EQ(arrivedPaths(ready), QSet<QString>(after.cbegin(), after.cend()));
        // Five paths began: the two stopped ones and the three new rows. before2, before3 and the
        // four rows ahead of them were dropped while still waiting.
        EXPECT_EQ(gate.begun(), QSet<QString>({ before[0], before[1], after[0], after[1], after[2] }));
    }

    // Stands for the decoder and reads the file as the test wrote it: "huge" is beyond the
    // decode budget, a file missing or empty cannot be decoded, anything else decodes to a tile
    // as wide as the times its path has been decoded. Counts the decodes of each path.
    class CountingDecode {
    public:
        ThumbnailDecode decode()
        {
            return [this](const QString& path, QSize, const DecodeCancelled&) {
                QFile file(path);
                const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                // The file is read before the lock is taken, so two loads can read at the same
                // time and only the counting is serialised.
                const std::scoped_lock lock(m_mutex);
                // The count goes up before the outcome is chosen, so unreadable and too large
                // files count as decoded as well.
                const int times = ++m_decodes[path];
                if (bytes.isEmpty())
                    return DecodedPicture { {}, DecodeOutcome::Unreadable };
                if (bytes == "huge")
                    return DecodedPicture { {}, DecodeOutcome::TooLarge };
                // The width tells the tests which decode a picture came from: 1 after the first, 2
                // after the second.
                return DecodedPicture { QImage(times, 1, QImage::Format_RGB32), DecodeOutcome::Decoded };
            };
        }
        [[nodiscard]] int decodes(const QString& path) const
        {
            const std::scoped_lock lock(m_mutex);
            // A path not decoded yet gives 0, and asking does not add it to the hash.
            return m_decodes.value(path);
        }

    private:
        mutable std::mutex m_mutex;
        QHash<QString, int> m_decodes;
    };

    // The file is closed when the function returns, so a decode begun afterwards reads the full
    // content. A failed ASSERT leaves only this function, not the test that called it.
    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    TEST(ThumbnailLoader, answersForAKeptPictureWithoutLookingAtItsFileAgain)
    {
        int argc = 0;
        QCoreApplication application(argc, nullptr);
        QTemporaryDir dir;
        CountingDecode decoder;
        ThumbnailLoader loader(decoder.decode(), 2);
        QSignalSpy ready(&loader, &ThumbnailLoader::ready);
        // One case for each outcome CountingDecode can give: a picture, too large and unreadable.
        const struct {
            const char* name;
            QByteArray bytes;
            bool shows; // a picture, not a null image
            bool tooLarge;
        } cases[] = {
            { "picture.jpg", "pixels", true, false },
            { "huge.jpg", "huge", false, true },
            { "broken.jpg", "", false, false },
        };
        QStringList paths;
        for (const auto& c : cases) {
            paths << dir.filePath(QString::fromLatin1(c.name));
            writeFile(paths.back(), c.bytes);
        }
        loader.showRows(1, paths, {});
        // A load that yields no picture is said ready too, so three files give three signals.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ready.size() == 3; }, 5000));

        // Gone from the disk, the files would now read with another size and time: the answers
        // can only come from what was kept.
        ASSERT_TRUE(dir.remove());
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const auto& c = cases[i];
            const QString& path = paths[static_cast<qsizetype>(i)];
            SCOPED_TRACE(c.name);
            // keptThumbnail answers only when there is a picture to show, whereas thumbnail below
            // also answers for the two failures, with a null image.
            EXPECT_EQ(loader.keptThumbnail(path).has_value(), c.shows);
            EXPECT_EQ(loader.isTooLarge(path), c.tooLarge);
            const std::optional<QImage> thumbnail = loader.thumbnail(path);
            ASSERT_TRUE(thumbnail);
            EXPECT_EQ(!thumbnail->isNull(), c.shows);
        }
    }

    // A picture kept, then its file changed (or not) before it is hovered again.
    struct RetouchCase {
        const char* name;
        QByteArray before;
        std::function<void(const QString& path)> change;
        bool decodedAgain;
        // Follows CountingDecode's widths: 1 means that the first picture is still kept, 2 that a
        // second decode replaced it.
        int widthAfter; // 0: a null image
        bool tooLargeAfter;
    };
    CMCHECK_PRINT_AS_NAME(RetouchCase)

    class RetouchedFile : public testing::TestWithParam<RetouchCase> { };

    // The first call loads the file. After the change, the second call must still give the old
    // answer while the file is checked behind it, and the third shows what that check left in the
    // cache.
    TEST_P(RetouchedFile, isDecodedAgainAndSaidReadyWhileTheKeptThumbnailShowsMeanwhile)
    {
        int argc = 0;
        QCoreApplication application(argc, nullptr);
        const RetouchCase& c = GetParam();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("picture.jpg"));
        writeFile(path, c.before);
        CountingDecode decoder;
        ThumbnailLoader loader(decoder.decode(), 1);
        QSignalSpy ready(&loader, &ThumbnailLoader::ready);
        EXPECT_FALSE(loader.thumbnail(path));
        ASSERT_TRUE(ready.wait(5000));
        // Drops the signal of the first load, so that the path found in the spy later can only
        // mean a second decode.
        ready.clear();

        c.change(path);
        const std::optional<QImage> hovered = loader.thumbnail(path);
        ASSERT_TRUE(hovered) << "the kept thumbnail answers at once";
        EXPECT_EQ(hovered->width(), c.before == "huge" ? 0 : 1); // the first decode's
        // One thread: the hovered picture's check comes before any row's load, so once this
        // row has arrived the check is over.
        const QString after = dir.filePath(QStringLiteral("after.jpg"));
        // after.jpg is not written by any case, so its load ends as unreadable. It is still said
        // ready, which is all the wait needs.
        loader.showRows(1, { after }, {});
        ASSERT_TRUE(QTest::qWaitFor([&] { return arrivedPaths(ready).contains(after); }, 5000));

        EXPECT_EQ(decoder.decodes(path), c.decodedAgain ? 2 : 1);
        // An unchanged file sends no second signal, so a view is not told to redraw for nothing.
        EXPECT_EQ(arrivedPaths(ready).contains(path), c.decodedAgain);
        const std::optional<QImage> shown = loader.thumbnail(path);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->width(), c.widthAfter);
        EXPECT_EQ(loader.isTooLarge(path), c.tooLargeAfter);
    }

    void leave(const QString&) { }

    // The new content is 16 bytes long against 6 for "pixels" and 4 for "huge", so the size gives
    // the change away even if both writes carry the same time.
    void rewrite(const QString& path) { writeFile(path, "retouched pixels"); }

    // Here the size stays the same and the time alone differs. A full minute is well beyond the
    // coarse time steps of some file systems.
    void touch(const QString& path) // the same bytes, a minute later
    {
        const std::filesystem::path native = QFileInfo(path).filesystemFilePath();
        std::filesystem::last_write_time(
            native, std::filesystem::last_write_time(native) + std::chrono::minutes(1));
    }

    void removeFile(const QString& path) { ASSERT_TRUE(QFile::remove(path)); }

    // In the fifth case the refused first decode counts as well, so the picture that replaces the
    // huge file is 2 wide, not 1. In the last, the second decode finds no file and leaves a null
    // image of width 0.
    INSTANTIATE_TEST_SUITE_P(Changes, RetouchedFile,
        testing::Values(
            RetouchCase { "left_as_it_was_is_not_decoded_again", "pixels", leave, false, 1, false },
            RetouchCase { "too_large_left_as_it_was_stays_too_large", "huge", leave, false, 0, true },
            RetouchCase { "rewritten_with_another_size", "pixels", rewrite, true, 2, false },
            RetouchCase { "touched_with_the_same_bytes", "pixels", touch, true, 2, false },
            RetouchCase { "too_large_then_replaced_by_a_picture", "huge", rewrite, true, 2, false },
            RetouchCase { "removed_then_cannot_be_shown", "pixels", removeFile, true, 0, false }),
        caseName<RetouchCase>);

    TEST(DecodeWorker, SendsTheEmbeddedPreviewBeforeThePictureOnlyWhenAskedAndWhenThereIsOne)
    {
        int argc = 0;
        QCoreApplication application(argc, nullptr);
        QTemporaryDir dir;
        test::JpegFixture thumbnail;
        thumbnail.width = 160;
        thumbnail.height = 120;
        test::JpegFixture camera;
        camera.width = 1200;
        camera.height = 800;
        const QString plain
            = test::writeFixture(dir.path(), QStringLiteral("plain.jpg"), test::writeJpeg(camera));
        // The plain file has to be written before this, because the same camera fixture now gains
        // the Exif segment with its thumbnail.
        camera.segments.push_back(test::exifSegment({ .thumbnail = test::writeJpeg(thumbnail) }));
        const QString withThumbnail
            = test::writeFixture(dir.path(), QStringLiteral("camera.jpg"), test::writeJpeg(camera));

        DecodeWorker worker;
        QStringList arrived;
        const auto sizeOf = [](const QImage& image) {
            return QStringLiteral("%1x%2").arg(image.width()).arg(image.height());
        };
        // The application object is the receiver, so the lambdas run on this thread, from its
        // event loop. Without it they would run on the thread that emits, and arrived would be
        // changed there while the test reads it.
        QObject::connect(
            &worker, &DecodeWorker::previewed, &application, [&](const QString&, QSize, const QImage& image) {
                arrived << QStringLiteral("preview ") + sizeOf(image);
            });
        QObject::connect(&worker, &DecodeWorker::decoded, &application,
            [&](const QString&, QSize, const QImage& image, DecodeOutcome) {
                arrived << QStringLiteral("picture ") + sizeOf(image);
            });
        // The request is for a 600 by 600 box, so the 1200 by 800 picture comes out as 600 by 400.
        // The embedded preview arrives at its own size of 160 by 120.
        const struct {
            QString path;
            DecodeWorker::Preview preview;
            QStringList expected;
        } cases[] = {
            { withThumbnail, DecodeWorker::Preview::EmbeddedFirst, { "preview 160x120", "picture 600x400" } },
            { withThumbnail, DecodeWorker::Preview::None, { "picture 600x400" } },
            { plain, DecodeWorker::Preview::EmbeddedFirst, { "picture 600x400" } },
        };
        for (const auto& c : cases) {
            // The cases all end with the same "picture 600x400", so an entry left over from the
            // last case would end the wait before the new decode had arrived.
            arrived.clear();
            worker.request(c.path, { 600, 600 }, c.preview);
            // Waited for as delivered on this thread: a spy hears the worker's thread, and a
            // decode over before its wait began would leave it waiting in vain.
            ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.endsWith(c.expected.back()); }, 5000));
            QCoreApplication::processEvents(); // anything sent after the picture
            // The whole list is compared, so a preview that comes late, twice or unasked fails the
            // case.
            EXPECT_EQ(arrived, c.expected) << c.path.toStdString();
        }
    }

} // namespace

} // namespace cmcheck
