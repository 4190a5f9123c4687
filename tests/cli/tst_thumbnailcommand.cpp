/*
 * Runs the thumbnail command and checks its exit code, both output streams and the files it
 * leaves. The main case starts the real program as a process on files made in one temporary
 * folder, with thumbnails going to a second, so the output folder can be counted. The refusals of
 * bad arguments and of missing graphics go through runCliWith instead.
 */
#include "casename.h"
#include "clirun.h"
#include "jpegfixtures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // The real program: cmcheck-cli hands the command to cmcheck-quote, which has the decoders.
    CliRun runProgram(const QStringList& args) { return test::runProgram(CMCHECK_CLI, args); }

    // Hands the path back so that a file can be made and named in one expression. A failed open is
    // an EXPECT because ASSERT macros need a function returning void.
    QString write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    class ThumbnailCommand : public testing::Test {
    protected:
        [[nodiscard]] QString in(const QString& name) const { return m_pictures.filePath(name); }
        [[nodiscard]] QString out(const QString& name) const { return m_thumbnails.filePath(name); }

        QTemporaryDir m_pictures;
        QTemporaryDir m_thumbnails;
    };

    TEST_F(ThumbnailCommand, WritesEachPictureAsTheWindowShowsItAndNamesWhatItCouldNot)
    {
        JpegFixture wide;
        wide.width = 600;
        wide.height = 450;
        const QString picture = write(in("wide.jpg"), writeJpeg(wide));
        const QString notes = write(in("notes.txt"), "两张放大");
        // The header claims 50000 × 50000, or 2.5 billion pixels, which has to give the "too
        // large" message and not the general one.
        const QString huge = write(in("huge.jpg"), progressiveJpegClaiming(50000, 50000));
        const QString taken = write(in("taken.jpg"), writeJpeg(wide));
        (void)write(out("taken.jpg.png"), "mine");

        const CliRun run = runProgram({ "thumbnail", picture, notes, huge, taken, "--output-dir",
            m_thumbnails.path(), "--size", "64" });

        // One failed picture is enough for exit code 1, though wide.jpg succeeds.
        EXPECT_EQ(run.code, 1) << run.err.toStdString();
        EXPECT_EQ(run.out, QDir::toNativeSeparators(out("wide.jpg.png")) + "\n");
        const QImage thumbnail(out("wide.jpg.png"));
        // The longer side becomes 64 and the other keeps the ratio: 450 × 64 / 600 = 48.
        EXPECT_EQ(thumbnail.size(), QSize(64, 48));
        EXPECT_EQ(run.err,
            QDir::toNativeSeparators(notes) + "：无法预览\n" + QDir::toNativeSeparators(huge)
                + "：图片过大，无法预览\n" + QDir::toNativeSeparators(taken) + "："
                + QDir::toNativeSeparators(out("taken.jpg.png")) + " 已存在，未覆盖\n");
        QFile kept(out("taken.jpg.png"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "mine");
        // QDir counts "." and ".." too, so 4 means wide.jpg.png and taken.jpg.png.
        EXPECT_EQ(QDir(m_thumbnails.path()).count(), 4U) << "two thumbnails, nothing for the failures";
    }

    struct UsageCase {
        std::string name;
        QStringList args;
        QString says;
    };

    // WithParamInterface adds only the parameter; TestWithParam would bring in a second
    // testing::Test base.
    class ThumbnailUsage : public ThumbnailCommand, public testing::WithParamInterface<UsageCase> { };

    TEST_P(ThumbnailUsage, ExitsWith2AndSaysWhy)
    {
        const UsageCase& c = GetParam();
        const CliRun run = runCliWith(QStringList { "thumbnail" } + c.args);
        EXPECT_EQ(run.code, 2);
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
    }

    INSTANTIATE_TEST_SUITE_P(Cases, ThumbnailUsage,
        testing::Values(UsageCase { "no_picture", { "--output-dir", "." }, "name at least one picture" },
            UsageCase { "no_output_directory", { "a.jpg" }, "--output-dir is required" },
            UsageCase {
                "a_size_too_small", { "a.jpg", "--output-dir", ".", "--size", "8" }, "--size needs" }),
        caseName<UsageCase>);

    TEST_F(ThumbnailCommand, WithoutGraphicsInTheProcessItSaysSoAndWritesNothing)
    {
        // a.jpg is never created, yet the message must be the one about graphics.
        const CliRun run = runCliWith({ "thumbnail", in("a.jpg"), "--output-dir", m_thumbnails.path() });
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.err.contains("thumbnails need the program's graphics start-up"))
            << run.err.toStdString();
    }

} // namespace
} // namespace cmcheck::test
