/*
 * Checks that probing a picture stays within limits on bytes read, steps and memory, whatever
 * sizes the file declares. The first group runs the same tests on a memory source and a file
 * source over 9 MiB of data, which is more than the 8 MiB byte budget, so a refusal there comes
 * from the budget and not from the end of the data. The second group gives each hostile fixture to
 * the probe twice, from memory with an allocation meter around the call and from a real file, and
 * expects the same result both times.
 */
#include "allocationmeter.h"
#include "bytebuilder.h"
#include "casename.h"
#include "hostilefixtures.h"
#include "measure/bytesource.h"
#include "measure/pictureprobe.h"
#include "measure/probebudget.h"
#include "probeprinter.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace cmcheck::test {
namespace {

    constexpr std::int64_t MIB = 1024 * 1024;

    // ---- the budget holds for every byte source ----

    struct SourceKind {
        std::string name;
        std::function<std::unique_ptr<ByteSource>(const QByteArray& bytes, const QString& dir)> open;
    };
    CMCHECK_PRINT_AS_NAME(SourceKind)

    const QByteArray& nineMebibytes()
    {
        // Built on first use and kept until the program ends, so the returned reference stays
        // valid for a source that only views the bytes.
        static const QByteArray bytes(9 * MIB, 'p');
        return bytes;
    }

    class ByteBudget : public testing::TestWithParam<SourceKind> {
    protected:
        [[nodiscard]] std::unique_ptr<ByteSource> open()
        {
            return GetParam().open(nineMebibytes(), m_dir.path());
        }

    private:
        // Destroyed with the fixture, after the test body and its local source have ended, so a
        // file source is closed before its directory is removed.
        QTemporaryDir m_dir;
    };

    TEST_P(ByteBudget, ReadThatWouldOverrunIsRefusedWholeAndSoIsEveryLaterRead)
    {
        const std::unique_ptr<ByteSource> source = open();
        std::vector<std::uint8_t> most(static_cast<std::size_t>(ProbeBudget::BYTES - 10));
        ASSERT_EQ(source->readAt(0, most), most.size());
        EXPECT_FALSE(source->isOverBudget());

        // Ten bytes are left and eleven are asked for, one too many. The data holds only 'p', so a
        // partly filled buffer would differ from the zeros it started with.
        std::vector<std::uint8_t> eleven(11, 0);
        EXPECT_EQ(source->readAt(0, eleven), 0U);
        EXPECT_EQ(eleven, std::vector<std::uint8_t>(11, 0)) << "no byte of a refused read is handed out";
        EXPECT_TRUE(source->isOverBudget());
        // A single byte would still fit in the ten that are left. It is refused because an overrun
        // is final, and the refused reads add nothing to bytesRead().
        std::vector<std::uint8_t> one(1);
        EXPECT_EQ(source->readAt(0, one), 0U);
        EXPECT_EQ(source->bytesRead(), ProbeBudget::BYTES - 10);
    }

    TEST_P(ByteBudget, ReadPastTheEndCostsOnlyWhatTheFileHolds)
    {
        const std::unique_ptr<ByteSource> source = open();
        const std::int64_t size = source->size();
        // Asking for 16 MiB where 100 bytes are left is no overrun: only 100 bytes come back.
        std::vector<std::uint8_t> big(static_cast<std::size_t>(2 * ProbeBudget::BYTES));
        EXPECT_EQ(source->readAt(size - 100, big), 100U);
        EXPECT_FALSE(source->isOverBudget());
        // bytesAt allocates for what is there, not for what is asked.
        EXPECT_EQ(source->bytesAt(size - 5, std::size_t { 1 } << 40).size(), 5U);
        // The two reads above have used 100 + 5 bytes, so a request for the whole budget no longer
        // fits, although the data is long enough to serve it.
        EXPECT_TRUE(source->bytesAt(0, static_cast<std::size_t>(ProbeBudget::BYTES)).empty());
        EXPECT_TRUE(source->isOverBudget());
    }

    TEST_P(ByteBudget, StepsBeyondTheBudgetAreRefusedAndStopAllReading)
    {
        const std::unique_ptr<ByteSource> source = open();
        for (int i = 0; i < ProbeBudget::SKIPS; ++i)
            ASSERT_TRUE(source->chargeSkip()) << "step " << i;
        // Using up the last permitted step is not yet an overrun, so reading still works here.
        // Only the next chargeSkip() fails, and from then on reads return 0 too.
        std::vector<std::uint8_t> four(4);
        EXPECT_EQ(source->readAt(0, four), 4U);
        EXPECT_FALSE(source->chargeSkip());
        EXPECT_TRUE(source->isOverBudget());
        EXPECT_EQ(source->readAt(0, four), 0U);
    }

    INSTANTIATE_TEST_SUITE_P(Sources, ByteBudget,
        testing::Values(SourceKind { "memory",
                            [](const QByteArray& bytes, const QString&) -> std::unique_ptr<ByteSource> {
                                return std::make_unique<MemoryByteSource>(asBytes(bytes));
                            } },
            SourceKind { "file",
                [](const QByteArray& bytes, const QString& dir) -> std::unique_ptr<ByteSource> {
                    return std::make_unique<FileByteSource>(writeFixture(dir, "nine.bin", bytes));
                } }),
        caseName<SourceKind>);

    // ---- hostile files: a bounded probe, in memory and from disk ----

    class HostileFile : public testing::TestWithParam<HostileFixture> { };

    TEST_P(HostileFile, ProbeReadsLittleAllocatesLittleAndGivesTheExpectedOutcome)
    {
        const HostileFixture& f = GetParam();
        const QByteArray bytes = f.bytes();
        // A fixture without an expected result has to come back as a default ProbeResult, the
        // value that stands for "not a picture".
        const ProbeResult expected = f.expected.value_or(ProbeResult {});

        MemoryByteSource source(asBytes(bytes));
        ProbeResult result;
        std::size_t largest = 0;
        std::size_t peak = 0;
        {
            // The meter lives just for the probe, so building the fixture and comparing results do
            // not count. Its figures are copied out before it goes out of scope.
            const AllocationMeter meter;
            result = probeSource(source);
            largest = meter.largestRequest();
            peak = meter.peakBytes();
        }
        EXPECT_EQ(result, expected);
        EXPECT_LE(source.bytesRead(), f.maxBytesRead);
        // Where allocations are not counted the two limits would prove nothing, so they are
        // checked only when the meter works.
        if (AllocationMeter::isCounting()) {
            EXPECT_LE(largest, ProbeBudget::LIBRARY_ALLOCATION);
            EXPECT_LE(peak, static_cast<std::size_t>(64 * MIB));
        }
    }

    // From disk, where the declared sizes are really there (as a hole), the outcome is the same.
    TEST_P(HostileFile, SameOutcomeFromAFileWhoseHugeChunkIsReallyThere)
    {
        const HostileFixture& f = GetParam();
        QTemporaryDir dir;
        QFile file(dir.filePath("hostile"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(f.bytes()), f.bytes().size());
        // Only ever grows the file: a fixture whose sparseSize is not above the written length
        // keeps its exact bytes instead of being cut.
        if (f.sparseSize > file.size()) {
            ASSERT_TRUE(file.resize(f.sparseSize));
        }
        file.close();
        EXPECT_EQ(probePicture(file.fileName()), f.expected.value_or(ProbeResult {}));
    }

    INSTANTIATE_TEST_SUITE_P(
        Fixtures, HostileFile, testing::ValuesIn(hostileFixtures()), caseName<HostileFixture>);

} // namespace
} // namespace cmcheck::test
