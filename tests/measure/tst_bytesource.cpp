#include "bytebuilder.h"
#include "measure/bytesource.h"

#include <QTemporaryDir>

#include <algorithm>
#include <random>
#include <span>
#include <vector>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    // Reads at scattered offsets and lengths, inside, across and past the read-ahead block, must
    // give exactly the file's bytes.
    TEST(FileByteSource, GivesExactlyTheFilesBytesWhereverAReadFalls)
    {
        QTemporaryDir dir;
        QByteArray content(100'000, '\0');
        std::mt19937 random(7);
        for (char& c : content)
            c = static_cast<char>(random() & 0xFF);
        const QString path = writeFixture(dir.path(), "noise.bin", content);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(content.constData());

        FileByteSource file(path);
        MemoryByteSource memory({ bytes, static_cast<std::size_t>(content.size()) });
        ASSERT_TRUE(file.isOpen());
        ASSERT_EQ(file.size(), content.size());

        const std::int64_t block = FileByteSource::READ_AHEAD;
        std::vector<std::pair<std::int64_t, std::size_t>> reads { { 0, 4 }, { 2, 10 }, { block - 2, 4 },
            { block - 1, 1 }, { block, 3 }, { 99'990, 64 }, { 99'999, 1 }, { 100'000, 4 }, { 500, 20'000 },
            { 10, 8'192 }, { 30'000, 6'000 }, { block + 100, 4'096 }, { 0, 0 } };
        for (int i = 0; i < 2000; ++i)
            reads.emplace_back(random() % 101'000, random() % 300);
        for (const auto& [offset, length] : reads) {
            std::vector<std::uint8_t> fromFile(length, 0xAA);
            std::vector<std::uint8_t> fromMemory(length, 0xAA);
            const std::size_t gotFile = file.readAt(offset, fromFile);
            const std::size_t gotMemory = memory.readAt(offset, fromMemory);
            ASSERT_EQ(gotFile, gotMemory) << "at " << offset << " length " << length;
            ASSERT_EQ(fromFile, fromMemory) << "at " << offset << " length " << length;
            // What the blocks hold is seen in place, and is the file's bytes too.
            const std::span<const std::uint8_t> held = file.heldAt(offset, length);
            ASSERT_LE(held.size(), length);
            ASSERT_TRUE(
                std::equal(held.begin(), held.end(), bytes + std::min<std::int64_t>(offset, content.size())))
                << "at " << offset << " length " << length;
        }
    }

    // Files probed one after another on a thread share one read-ahead block; two open at once
    // must not, or one would read the other's bytes.
    TEST(FileByteSource, TwoFilesOpenAtOnceOnOneThreadEachGiveTheirOwnBytes)
    {
        QTemporaryDir dir;
        const QString first = writeFixture(dir.path(), "first.bin", QByteArray(40'000, 'a'));
        const QString second = writeFixture(dir.path(), "second.bin", QByteArray(40'000, 'b'));
        const auto byteAt = [](FileByteSource& file, std::int64_t offset) {
            std::uint8_t byte = 0;
            EXPECT_EQ(file.readAt(offset, { &byte, 1 }), 1U);
            return static_cast<char>(byte);
        };
        for (int round = 0; round < 2; ++round) { // the second round reuses the blocks of the first
            FileByteSource a(first);
            EXPECT_EQ(byteAt(a, 10), 'a');
            FileByteSource b(second);
            EXPECT_EQ(byteAt(b, 10), 'b');
            // The file b has been read since the last read from a, so a shared block would give
            // 'b' here.
            EXPECT_EQ(byteAt(a, 20), 'a');
            EXPECT_EQ(byteAt(b, 30'000), 'b');
            EXPECT_EQ(byteAt(a, 30'010), 'a');
        }
    }

    // A reader that goes back and forth between the file's header and fields further on (as
    // libtiff reads a directory, then the header again) reads each part of the file once.
    TEST(FileByteSource, GoingBackToTheStartReadsNothingTwice)
    {
        QTemporaryDir dir;
        const QString path = writeFixture(dir.path(), "directory.bin", QByteArray(100'000, 'x'));
        FileByteSource file(path);
        std::vector<std::uint8_t> buffer(16);
        for (int round = 0; round < 3; ++round) {
            EXPECT_EQ(file.readAt(0, buffer), 16U);
            EXPECT_EQ(file.readAt(63'460, buffer), 16U);
            EXPECT_EQ(file.readAt(63'480, buffer), 16U);
            EXPECT_EQ(file.readAt(8, buffer), 16U);
        }
        EXPECT_EQ(file.fileReads(), 2);
    }

    TEST(FileByteSource, MissingFileIsNotOpenAndReadsNothing)
    {
        QTemporaryDir dir;
        // The directory is new and empty, and filePath only builds a name, so there is no file to
        // open.
        FileByteSource file(dir.filePath("nothing-here.jpg"));
        std::vector<std::uint8_t> buffer(8);
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(file.readAt(0, buffer), 0U);
        EXPECT_EQ(file.readAt(-1, buffer), 0U);
    }

} // namespace
} // namespace cmcheck::test
