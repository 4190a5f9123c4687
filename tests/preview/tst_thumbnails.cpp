#include "bytebuilder.h"
#include "jpegfixtures.h"
#include "preview/decodeworker.h"
#include "preview/thumbnailcache.h"
#include "preview/thumbnailloader.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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
            QSignalSpy decoded(&worker, &DecodeWorker::decoded);
            worker.request(c.path, { 600, 600 }, c.preview);
            ASSERT_TRUE(decoded.wait(5000));
            QCoreApplication::processEvents(); // the queued deliveries
            EXPECT_EQ(arrived, c.expected) << c.path.toStdString();
        }
    }

} // namespace

} // namespace cmcheck
