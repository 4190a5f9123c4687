/*
 * Checks that the probe command prints one tab-separated line of seven fields for each path it is
 * given, whether or not the path leads to a readable picture.
 */
#include "bmpfixtures.h"
#include "bytebuilder.h"
#include "clirun.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    TEST(ProbeCommand, OneLinePerFileInArgumentOrder)
    {
        QTemporaryDir dir;
        // 3780 and 1890 pixels per metre times 0.0254 give the 96.012 and 48.006 per inch expected
        // below.
        const QString bmp = writeFixture(
            dir.path(), QStringLiteral("样片 1.bmp"), makeBmp({ 40, 20, 1, 0, 3780, 1890, 40 }));
        const QString text = writeFixture(dir.path(), "readme.txt", "hello");
        const QString missing = dir.filePath("gone.jpg");

        const CliRun r = runCliWith({ "probe", text, bmp, missing });

        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.err, u"");
        // A text file and a missing file look the same: a 0 and five empty fields, with no message
        // and exit code 0.
        EXPECT_EQ(r.out,
            text + "\t0\t\t\t\t\t\n" + bmp + "\t1\t40\t20\t96.012\t48.006\t196865\n" + missing
                + "\t0\t\t\t\t\t\n");
    }

    TEST(ProbeCommand, TabsAndLineBreaksInANameAreWrittenAsSpaces)
    {
        QTemporaryDir dir;
        const QString name = dir.filePath("a\tb\nc\rd.txt");
        // The temporary QFile creates an empty file and closes it at once. Where that fails there
        // is nothing to probe.
        if (!QFile(name).open(QIODevice::WriteOnly))
            GTEST_SKIP() << "this file system refuses such names";
        const CliRun r = runCliWith({ "probe", name });
        EXPECT_EQ(r.out, dir.filePath("a b c d.txt") + "\t0\t\t\t\t\t\n");
    }

} // namespace
} // namespace cmcheck::test
