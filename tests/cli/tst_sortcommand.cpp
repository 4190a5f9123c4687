/*
 * Runs the sort command in a temporary tree of small PNG pictures and checks the exit code, both
 * output streams and the files that end up in the target folders. The fixture makes the folders
 * for each test, and writePictures() then fills the source folder with four pictures whose
 * orientations are known. A test may add files, take away a permission or build an over-long path
 * before it calls runCliWith(). The expected texts are whole messages, so a change to the wording
 * of a message has to be made here too.
 */
#include "asordinaryuser.h"
#include "bytebuilder.h"
#include "clirun.h"
#include "pngfixtures.h"
#include "toolongpath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <ostream>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // Only the proportions matter to the sort: 30 × 20 is landscape, 20 × 30 portrait, 20 × 20
    // square.
    QByteArray png(int width, int height)
    {
        PngFixture fixture;
        fixture.width = width;
        fixture.height = height;
        return writePng(fixture);
    }

    class SortCommand : public testing::Test {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(m_dir.isValid());
            // mkpath() makes "pics" on the way to "pics/sub". The source and both target folders
            // therefore exist, empty, before a test begins.
            for (const char* folder : { "pics/sub", "wide", "square" })
                ASSERT_TRUE(QDir(m_dir.path()).mkpath(folder));
        }

        [[nodiscard]] QString path(const QString& relative) const { return m_dir.filePath(relative); }

        // Hidden files are listed too, so a leftover under a dotted name would make a comparison
        // fail. The listing does not descend: d.png in pics/sub is not among the files of "pics".
        [[nodiscard]] QStringList files(const QString& folder) const
        {
            return QDir(path(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        }

        // Two landscape pictures, one portrait and one square. One of the landscape ones lies in
        // the subfolder, so a count of 2 also shows that the scan descends.
        void writePictures()
        {
            writeFixture(path("pics"), "a.png", png(30, 20));
            writeFixture(path("pics"), "b.png", png(20, 30));
            writeFixture(path("pics"), "c.png", png(20, 20));
            writeFixture(path("pics/sub"), "d.png", png(40, 20));
        }

        QTemporaryDir m_dir;
    };

    TEST_F(SortCommand, CopiesEachAskedForOrientationIntoItsFolder)
    {
        writePictures();
        // One option takes its value as the next argument, the other after an equals sign, so both
        // spellings are covered. No folder is asked for portraits: b.png is counted but copied
        // nowhere.
        const CliRun run = runCliWith(
            { "sort", path("pics"), "--landscape-to", path("wide"), "--square-to=" + path("square") });

        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        const QChar separator = QDir::separator();
        EXPECT_EQ(run.out,
            "横图片有2个\n竖图片有1个\n方图片有1个\n横 → " + QDir::toNativeSeparators(path("wide"))
                + separator + "\n转存成功！\n方 → " + QDir::toNativeSeparators(path("square")) + separator
                + "\n转存成功！\n");
        EXPECT_EQ(files("wide"), QStringList({ "a.png", "d.png" }));
        EXPECT_EQ(files("square"), QStringList({ "c.png" }));
        // The sort copies and does not move, so the source folder still holds its three files.
        EXPECT_EQ(files("pics"), QStringList({ "a.png", "b.png", "c.png" }));
    }

    // A text file, an empty .jpg and a .heic that is no picture read as 0 × 0: square, they would
    // go to the lab. They are left out and counted on stderr; the pictures are sorted as before.
    TEST_F(SortCommand, FilesThatAreNoPicturesAreLeftOutAndCounted)
    {
        writePictures();
        writeFixture(path("pics"), "notes.txt", "not a picture");
        writeFixture(path("pics"), "empty.jpg", "");
        writeFixture(path("pics/sub"), "phone.heic", QByteArray(64, '\x5a'));
        const CliRun run = runCliWith({ "sort", path("pics"), "--square-to", path("square") });

        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        // Only the start is compared, because the report on the copying follows the three counts.
        EXPECT_TRUE(run.out.startsWith("横图片有2个\n竖图片有1个\n方图片有1个\n")) << run.out.toStdString();
        EXPECT_TRUE(run.err.endsWith("另有 3 个文件不是可读取的图片，未分类。\n")) << run.err.toStdString();
        EXPECT_EQ(files("square"), QStringList({ "c.png" }));
    }

    TEST_F(SortCommand, SortingAgainIntoTheSameFolderAddsNothingAndAnotherPictureOfTheNameIsNumbered)
    {
        writePictures();
        ASSERT_EQ(runCliWith({ "sort", path("pics"), "--landscape-to", path("wide") }).code, 0);
        // It shares its name with pics/a.png, but at 50 × 20 its bytes differ from the 30 × 20
        // picture that the first run put into "wide".
        writeFixture(path("pics/sub"), "a.png", png(50, 20));

        const CliRun run = runCliWith({ "sort", path("pics"), "--landscape-to", path("wide") });

        EXPECT_EQ(run.code, 0);
        // Three landscape pictures are found this time. The old a.png and d.png are already in the
        // target, which gives the 2; the new a.png is saved as "a (2).png", which gives the 1.
        EXPECT_TRUE(run.out.endsWith("\n转存成功！其中 1 个文件因目标文件夹已有同名的不同文件而改名保存。\n2 "
                                     "个文件已在目标文件夹中，未重复保存\n"))
            << run.out.toStdString();
        EXPECT_EQ(files("wide"), QStringList({ "a (2).png", "a.png", "d.png" }));
    }

    TEST_F(SortCommand, AFailedCopyIsNamedAndExitsWith1)
    {
        writePictures();
        const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        // Every folder on the way must be open to group and others, since a QTemporaryDir is made
        // for its owner alone. Otherwise the run could fail on reading the sources instead of on
        // writing the target.
        ASSERT_TRUE(QFile::setPermissions(m_dir.path(), open));
        ASSERT_TRUE(QFile::setPermissions(path("pics"), open));
        ASSERT_TRUE(QFile::setPermissions(path("pics/sub"), open));
        // Without the owner's write bit nobody has write permission here, while listing and
        // entering stay possible.
        ASSERT_TRUE(QFile::setPermissions(path("wide"), open & ~QFile::WriteOwner));

        CliRun run;
        {
            const AsOrdinaryUser ordinary;
            // Permission bits do not bind every user. If a file can be created here all the same,
            // the copies would succeed and the expected failure could not occur, so the test is
            // skipped.
            if (QFile probe(path("wide/probe")); probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                GTEST_SKIP() << "this user may write into a read-only folder";
            }
            run = runCliWith({ "sort", path("pics"), "--landscape-to", path("wide") });
        }
        // Write permission comes back before the checks, so that the temporary folder can be
        // cleared whatever they find.
        ASSERT_TRUE(QFile::setPermissions(path("wide"), open));

        EXPECT_EQ(run.code, 1);
        // Both landscape pictures fail and each is named with its reason: the first failure does
        // not stop the second copy from being tried.
        EXPECT_TRUE(run.err.endsWith(
            "转存未全部完成：成功 0 个，失败 2 个。\na.png：目标文件夹不能写入\nd.png：目标文件夹不能写入\n"))
            << run.err.toStdString();
    }

    // The sort and the copy go as far as they can; what the scan could not read is named and
    // the run does not end as a success.
    TEST_F(SortCommand, WhatTheScanCouldNotReadIsNamedAndExitsWith1)
    {
        writePictures();
        // This object has to outlive the run, because the paths compared below are taken from it.
        const TooLongPath tooLong(path("pics/sub"));
        if (tooLong.deepest().isEmpty())
            GTEST_SKIP() << "this platform gives no path length limit to test against";
        const QString folder
            = tooLong.deepest() + QString::fromStdString(TooLongPath::folderName()) + QDir::separator();
        const QString file = tooLong.deepest() + QString::fromStdString(TooLongPath::fileName());

        const CliRun run = runCliWith({ "sort", path("pics"), "--landscape-to", path("wide") });

        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(files("wide"), QStringList({ "a.png", "d.png" }));
        // The last message ends in a line break, which would give an empty last entry; skipping
        // empty parts makes last() the last message. The size check below guards the index size()
        // - 2.
        const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts);
        ASSERT_GE(lines.size(), 2);
        // The folder is reported before the file, and with a trailing separator. The comparison
        // stops at the opening bracket, so the reason inside it may vary.
        EXPECT_TRUE(lines[lines.size() - 2].startsWith("cmcheck-cli sort: cannot read: " + folder + " ("))
            << run.err.toStdString();
        EXPECT_TRUE(lines.last().startsWith("cmcheck-cli sort: cannot read: " + file + " ("))
            << run.err.toStdString();
    }

    // writePictures() is not called, so pics/sub exists but is empty. The message goes to stderr
    // and stdout stays empty.
    TEST_F(SortCommand, AFolderWithoutFilesSaysSoAndExitsWith1)
    {
        const CliRun run = runCliWith({ "sort", path("pics/sub"), "--landscape-to", path("wide") });
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.endsWith("并未导入图片！请点击上方的 选择文件夹 按钮\n"))
            << run.err.toStdString();
    }

} // namespace
} // namespace cmcheck::test
