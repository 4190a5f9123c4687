// Paths as a studio's Windows machines give them: deeper than the classic 260-character limit,
// and destinations on a share (\\server\share\...). The scan, the probe and the copy take them
// on every platform; the share's path forms are Windows' own.
#include "catalogue/collectfiles.h"
#include "catalogue/folderscan.h"
#include "catalogue/picturecolumns.h"
#include "jpegfixtures.h"
#include "measure/pictureprobe.h"
#include "qstringprinter.h"
#include "sorting/copytofolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // An unreadable file gives a marker instead of an empty array, so a comparison with the
    // expected bytes fails with a visible reason.
    QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    bool writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // Six levels of 48-character folder names: every path below them is over 300 characters.
    QString deepFolder(const QString& root, const QString& leaf)
    {
        QString folder = root;
        // Each level adds a separator and 48 characters (8 for the digit, the dashes and the
        // Chinese text, 40 for the repeated letter), so six levels add 294 to the root.
        for (int level = 0; level < 6; ++level)
            folder += QStringLiteral("/%1-客户文件夹-").arg(level) + QString(40, QChar(u'a' + level));
        return folder + u'/' + leaf;
    }

    TEST(LongPaths, APictureOver260CharactersDeepIsScannedProbedAndCopied)
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // Both folders share the six deep levels and differ only in the last name, so the
        // destination also lies under the root that is scanned below.
        const QString sources = deepFolder(dir.path(), QStringLiteral("原片"));
        const QString destination = deepFolder(dir.path(), QStringLiteral("冲印"));
        ASSERT_TRUE(QDir().mkpath(sources));
        ASSERT_TRUE(QDir().mkpath(destination));
        const QString picture = sources + QStringLiteral("/封面.jpg");
        // Guards the premise of the test: 294 for the levels, 3 for the leaf and 7 for the file
        // name make 304 before the temporary root is counted.
        ASSERT_GT(QDir::toNativeSeparators(picture).size(), 300);
        JpegFixture fixture;
        fixture.width = 1800;
        fixture.height = 1200;
        fixture.xDensity = 300;
        fixture.yDensity = 300;
        const QByteArray bytes = writeJpeg(fixture);
        ASSERT_TRUE(writeFile(picture, bytes));

        const ProbeResult probe = probePicture(picture);
        EXPECT_TRUE(probe.ok);
        EXPECT_EQ(probe.widthPx, 1800);
        EXPECT_EQ(probe.heightPx, 1200);

        // The scan has to come before the copy, which lands under the same root and would add a
        // second row.
        const ScanResult scan = scanFolder(dir.path());
        EXPECT_TRUE(scan.unreadable.empty());
        ASSERT_EQ(scan.rows.size(), 1U);
        EXPECT_EQ(scan.rows[0].cell(PictureColumn::NAME), "封面.jpg");
        EXPECT_EQ(scan.rows[0].cell(PictureColumn::PATH), QDir::toNativeSeparators(picture));
        // 1800 pixels at 300 per inch are 6 inches, and 6 times 2.54 is 15.24 cm.
        EXPECT_EQ(scan.rows[0].cell(PictureColumn::WIDTH_CM), "15.24");

        const CopyReport report = copyToFolder({ { QStringLiteral("封面.jpg"), picture } }, destination);
        EXPECT_EQ(report.copied, 1);
        EXPECT_TRUE(report.failures.empty());
        EXPECT_EQ(bytesOf(destination + QStringLiteral("/封面.jpg")), bytes);
        // Hidden files are listed too, so a leftover with a dot name would show.
        EXPECT_EQ(QDir(destination).entryList(QDir::Files | QDir::Hidden), QStringList { "封面.jpg" })
            << "no temporary file is left beside the copy";
    }

#ifdef Q_OS_WIN
    TEST(SharePaths, AShareDestinationKeepsItsTwoLeadingSeparatorsAndItsFilesInside)
    {
        EXPECT_EQ(folderPathWithSeparator(QStringLiteral(R"(\\server\share\订单)")),
            QStringLiteral(R"(\\server\share\订单\)"));
        // Forward slashes become backslashes, the doubled one inside the path collapses, and the
        // closing one is not doubled.
        EXPECT_EQ(folderPathWithSeparator(QStringLiteral("//server/share//订单/")),
            QStringLiteral(R"(\\server\share\订单\)"));
        const QString folder = QStringLiteral(R"(\\server\share\订单\)");
        EXPECT_EQ(copyDestination(folder, QStringLiteral("封面.jpg")),
            QStringLiteral(R"(\\server\share\订单\封面.jpg)"));
        // Names that could leave the folder or change on the way give no destination: parent steps
        // with either separator, a drive prefix, and a trailing dot, which Windows drops.
        for (const char* name : { "..", R"(..\a.jpg)", "../a.jpg", "C:a.jpg", "a.jpg." })
            EXPECT_EQ(copyDestination(folder, QString::fromUtf8(name)), std::nullopt) << name;
    }
#else
    TEST(SharePaths, AShareDestinationKeepsItsTwoLeadingSeparatorsAndItsFilesInside)
    {
        GTEST_SKIP() << "\\\\server\\share paths are Windows' own; POSIX shares are mounted folders";
    }
#endif

} // namespace
} // namespace cmcheck::test
