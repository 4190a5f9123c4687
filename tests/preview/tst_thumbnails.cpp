#include "bytebuilder.h"
#include "jpegfixtures.h"
#include "preview/decodeworker.h"
#include "preview/thumbnailcache.h"
#include "preview/thumbnailloader.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

namespace cmcheck {

namespace {

    QImage tile(int side) { return QImage(side, side, QImage::Format_RGB32); }

    TEST(ThumbnailCache, KeepsWithinItsBoundLettingTheLeastRecentlyUsedGoFirst)
    {
        const QImage image = tile(16);
        const qsizetype cost = ThumbnailCache::costOf(QStringLiteral("a"), image);
        ThumbnailCache cache(3 * cost);
        for (const char* path : { "a", "b", "c" })
            cache.insert(QString::fromLatin1(path), image);
        EXPECT_EQ(cache.count(), 3);
        ASSERT_TRUE(cache.find(QStringLiteral("a"))); // a is now the most recently used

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
        EXPECT_LT(cache.count(), 256);
        EXPECT_TRUE(cache.find(QStringLiteral("999")));
        EXPECT_FALSE(cache.find(QStringLiteral("0")));
    }

    TEST(ThumbnailLoader, DecodesOffTheCallersThreadAndThenAnswersFromTheCache)
    {
        int argc = 0;
        QCoreApplication application(argc, nullptr);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("wide.png"));
        ASSERT_TRUE(QImage(600, 300, QImage::Format_RGB32).save(path));
        const QString missing = dir.filePath(QStringLiteral("missing.png"));

        ThumbnailLoader loader;
        QSignalSpy ready(&loader, &ThumbnailLoader::ready);
        EXPECT_FALSE(loader.thumbnail(path));
        ASSERT_TRUE(ready.wait(5000));
        EXPECT_EQ(ready.takeFirst().at(0).toString(), path);
        const std::optional<QImage> thumbnail = loader.thumbnail(path);
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(thumbnail->size(), QSize(256, 128));

        // What cannot be decoded is kept as such: a null image, not asked for again.
        EXPECT_FALSE(loader.thumbnail(missing));
        ASSERT_TRUE(ready.wait(5000));
        const std::optional<QImage> none = loader.thumbnail(missing);
        ASSERT_TRUE(none);
        EXPECT_TRUE(none->isNull());
    }

    // Stands for the decoder behind a share: every load waits until the test opens the gate
    // (or until it is no longer wanted), and the gate counts the loads waiting at once.
    class Gate {
    public:
        ThumbnailDecode decode()
        {
            return [this](const QString& path, QSize, const DecodeCancelled& cancelled) {
                std::unique_lock lock(m_mutex);
                m_begun << path;
                ++m_waiting;
                bool stopped = false;
                while (!m_open && !(stopped = cancelled()))
                    m_opened.wait_for(lock, std::chrono::milliseconds(1));
                --m_waiting;
                if (stopped)
                    return DecodedPicture { {}, DecodeOutcome::Cancelled };
                return DecodedPicture { tile(8), DecodeOutcome::Decoded };
            };
        }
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
            return { m_begun.cbegin(), m_begun.cend() };
        }

    private:
        mutable std::mutex m_mutex;
        std::condition_variable m_opened;
        QStringList m_begun;
        int m_waiting = 0;
        bool m_open = false;
    };

    QSet<QString> arrivedPaths(const QSignalSpy& ready)
    {
        QSet<QString> paths;
        for (const QList<QVariant>& signal : ready)
            paths.insert(signal.at(0).toString());
        return paths;
    }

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
        const QStringList shown = named("shown", 6);
        const QStringList ahead = named("ahead", 3);
        loader.showRows(1, shown, ahead);

        // Four wait on the share at once, all of them rows in view.
        EXPECT_TRUE(QTest::qWaitFor([&] { return gate.waiting() == 4; }, 5000));
        EXPECT_EQ(gate.begun(), QSet<QString>(shown.cbegin(), shown.cbegin() + 4));
        gate.open();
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
        EXPECT_TRUE(QTest::qWaitFor([&] { return gate.waiting() == 2; }, 5000));

        // Scrolled far away: the two under way stop, the rest of the old rows never start.
        const QStringList after = named("after", 3);
        loader.showRows(1, after, {});
        EXPECT_TRUE(QTest::qWaitFor([&] { return gate.begun().contains(after[1]); }, 5000));
        gate.open();
        EXPECT_TRUE(QTest::qWaitFor([&] { return ready.size() == 3; }, 5000));
        EXPECT_EQ(arrivedPaths(ready), QSet<QString>(after.cbegin(), after.cend()));
        EXPECT_EQ(gate.begun(), QSet<QString>({ before[0], before[1], after[0], after[1], after[2] }));
    }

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
        camera.segments.push_back(test::exifSegment({ .thumbnail = test::writeJpeg(thumbnail) }));
        const QString withThumbnail
            = test::writeFixture(dir.path(), QStringLiteral("camera.jpg"), test::writeJpeg(camera));

        DecodeWorker worker;
        QStringList arrived;
        const auto sizeOf = [](const QImage& image) {
            return QStringLiteral("%1x%2").arg(image.width()).arg(image.height());
        };
        QObject::connect(
            &worker, &DecodeWorker::previewed, &application, [&](const QString&, QSize, const QImage& image) {
                arrived << QStringLiteral("preview ") + sizeOf(image);
            });
        QObject::connect(&worker, &DecodeWorker::decoded, &application,
            [&](const QString&, QSize, const QImage& image, DecodeOutcome) {
                arrived << QStringLiteral("picture ") + sizeOf(image);
            });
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
            arrived.clear();
            worker.request(c.path, { 600, 600 }, c.preview);
            // Waited for as delivered on this thread: a spy hears the worker's thread, and a
            // decode over before its wait began would leave it waiting in vain.
            ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.endsWith(c.expected.back()); }, 5000));
            QCoreApplication::processEvents(); // anything sent after the picture
            EXPECT_EQ(arrived, c.expected) << c.path.toStdString();
        }
    }

} // namespace

} // namespace cmcheck
