/*
 * Writes small pictures and non-pictures into temporary folders and checks what probePicture and
 * probeFile report for them. Whatever cannot be read as a picture must equal a default
 * ProbeResult, while probeFile also tells whether the file could be opened. The Unix-only tests
 * add pipes, links and folders, on which a careless open or read could hang or fail. The last test
 * compares results gathered by several threads with those of a single one.
 */
#include "bmpfixtures.h"
#include "bytebuilder.h"
#include "measure/pictureprobe.h"
#include "measure/pixelformat.h"
#include "probeprinter.h"
#include "psdfixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>
#include <string_view>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    class PictureProbeTest : public testing::Test {
    protected:
        QString write(const QString& name, const QByteArray& bytes)
        {
            return writeFixture(m_dir.path(), name, bytes);
        }

        // gtest builds a new fixture object for each test, so each has its own folder, removed
        // when the object is destroyed. File names need to be unique only within one test.
        QTemporaryDir m_dir;
    };

    // Must match the size and resolution that bmp300 writes: 11811 * 0.0254 is 299.9994, not 300,
    // computed in double and then narrowed because results are compared exactly.
    const ProbeResult BMP_300 = probed(40, 20, static_cast<float>(11811 * 0.0254),
        static_cast<float>(11811 * 0.0254), PixelFormat::RGB_24BPP);

    QByteArray bmp300() { return makeBmp({ 40, 20, 24, 0, 11811, 11811, 40 }); }

    TEST_F(PictureProbeTest, FilesThatAreNotPicturesAreNotOk)
    {
        // Comparing with a default ProbeResult checks the other compared values as well as ok, so
        // a failed probe must not leave a half-filled size or resolution.
        EXPECT_EQ(probePicture(write("empty.jpg", {})), ProbeResult {});
        EXPECT_EQ(probePicture(write("notes.txt", "studio price list\n")), ProbeResult {});
        EXPECT_EQ(probePicture(write("fake.jpg", "this is not a JPEG at all")), ProbeResult {});
        EXPECT_EQ(probePicture(m_dir.filePath("missing.jpg")), ProbeResult {});
        EXPECT_EQ(probePicture(m_dir.path()), ProbeResult {}); // a folder
    }

    TEST_F(PictureProbeTest, FormatComesFromTheSignatureNotTheName)
    {
        EXPECT_EQ(probePicture(write("bitmap-named.jpg", bmp300())), BMP_300);
        EXPECT_EQ(probePicture(write("bitmap-without-extension", bmp300())), BMP_300);
        EXPECT_TRUE(probePicture(write("document-named.png", makePsd({}))).ok);
    }

    TEST_F(PictureProbeTest, NameWithChineseCharactersAndSpaces)
    {
        EXPECT_EQ(probePicture(write(QStringLiteral("婚纱 照片 001.bmp"), bmp300())), BMP_300);
    }

#ifdef Q_OS_UNIX
    // A pipe or folder counts as opened although it yields no picture; opened is false only in the
    // row for the missing file.
    struct OpenCase {
        const char* name;
        const char* target; // what the probe is given, in the test's folder
        bool opened;
        std::errc error; // when not opened
    };

    // gtest finds this overload by argument-dependent lookup; without it a failing case would be
    // printed as the raw bytes of the struct.
    void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

    class ProbeFileOpen : public testing::TestWithParam<OpenCase> { };

    // The probe never waits on what is not a regular file (a pipe would block an open for
    // reading until a writer came), and says when a file could not be opened at all.
    TEST_P(ProbeFileOpen, OnlyRegularFilesAreReadAndNothingWaits)
    {
        QTemporaryDir dir;
        const QByteArray root = QFile::encodeName(dir.path());
        // Setup uses ASSERT because a pipe that was never made would be tested as a missing file.
        // Each case makes all the entries in its own folder and probes just one.
        ASSERT_EQ(::mkfifo((root + "/pipe").constData(), 0600), 0);
        // The relative target is resolved from the link's own folder, so it reaches the pipe
        // whatever the working directory is.
        ASSERT_EQ(::symlink("pipe", (root + "/pipe.jpg").constData()), 0);
        ASSERT_TRUE(QDir(dir.path()).mkdir("folder.jpg"));
        (void)writeFixture(dir.path(), "a.bmp", makeBmp({ 40, 20, 24, 0, 11811, 11811, 40 }));

        const FileProbe probe
            = probeFile(std::filesystem::path((root + "/" + GetParam().target).toStdString()));
        EXPECT_EQ(probe.opened, GetParam().opened);
        // The string_view makes == compare characters; two plain char pointers would be compared
        // by address.
        EXPECT_EQ(probe.result.ok, GetParam().opened && std::string_view(GetParam().target) == "a.bmp");
        if (!GetParam().opened) {
            EXPECT_EQ(probe.error, GetParam().error);
        }
    }

    INSTANTIATE_TEST_SUITE_P(Cases, ProbeFileOpen,
        testing::Values(OpenCase { "picture", "a.bmp", true, {} }, OpenCase { "pipe", "pipe", true, {} },
            OpenCase { "link_to_a_pipe", "pipe.jpg", true, {} },
            OpenCase { "folder", "folder.jpg", true, {} },
            OpenCase { "missing_file", "gone.jpg", false, std::errc::no_such_file_or_directory }),
        [](const testing::TestParamInfo<OpenCase>& param) { return param.param.name; });

    TEST_F(PictureProbeTest, ProbeOfAPipeByItsPathReturnsAtOnce)
    {
        const QString pipe = m_dir.filePath("pipe");
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // No writer ever opens this pipe and the test sets no time limit, so a blocking open would
        // show up as a hang, not as a failed check.
        EXPECT_EQ(probePicture(pipe), ProbeResult {});
    }
#endif

    TEST_F(PictureProbeTest, ProbesFromSeveralThreadsAgreeWithOneThread)
    {
        std::vector<QString> paths;
        std::vector<ProbeResult> expected;
        // BMP and PSD files alternate and their sizes vary with i, so a result mixed up between
        // threads shows: file 2 is a 12 by 7 BMP.
        for (int i = 0; i < 16; ++i) {
            const QByteArray bytes = i % 2 == 0 ? makeBmp({ 10 + i, 5 + i, 24, 0, 3780 + i, 3780, 40 })
                                                : makePsd({ 1, 3, static_cast<std::uint32_t>(30 + i), 9, 8, 3,
                                                    0x012C0000, 0x012C0000, true });
            paths.push_back(write(QStringLiteral("p%1").arg(i), bytes));
            expected.push_back(probePicture(paths.back()));
            ASSERT_TRUE(expected.back().ok);
        }
        // All six vectors exist before a thread starts, so the references stay valid, and each
        // thread appends to its own vector without a lock.
        std::vector<std::vector<ProbeResult>> seen(6);
        std::vector<std::thread> threads;
        for (auto& results : seen) {
            threads.emplace_back([&paths, &results] {
                for (int round = 0; round < 20; ++round) {
                    for (const QString& path : paths)
                        results.push_back(probePicture(path));
                }
            });
        }
        // Joining first makes the results complete and safe to read from this thread.
        for (auto& thread : threads)
            thread.join();
        for (const auto& results : seen) {
            // A thread appends 20 rounds of 16 results in path order, so entry 35 belongs to path
            // 35 % 16 = 3.
            for (std::size_t i = 0; i < results.size(); ++i)
                EXPECT_EQ(results[i], expected[i % paths.size()]);
        }
    }

} // namespace
} // namespace cmcheck::test
