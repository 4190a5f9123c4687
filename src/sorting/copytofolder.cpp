#include "copytofolder.h"

#include "catalogue/collectfiles.h"
#include "copytemporary.h"
#include "measure/renamenoreplace.h"
#include "sortingmessages.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace cmcheck {

namespace {

    namespace Reason = SortingMessage::CopyReason;

    constexpr qint64 CHUNK_SIZE = qint64 { 1 } << 20;

    // A copy is written as ".cmcheck-copy-" and six letters or digits, then renamed.
    const QString TEMPORARY_PREFIX = QStringLiteral(".cmcheck-copy-");
    // A running copy writes to its temporary file all the time; one left alone this long, and
    // held by no copy, was left by a copy that was stopped (killed, or the machine went down).
    constexpr qint64 ABANDONED_AFTER_SECONDS = 5 * 60;

    // Removes the temporary files that stopped copies left in folder. Where the file system
    // writes a file under its final name at once (no O_TMPFILE, as on network shares), a copy
    // stopped half way leaves one behind.
    // The name of a temporary copy: the prefix and six letters or digits (QTemporaryFile's
    // XXXXXX). Checked by hand: this runs on the copy's worker thread, and with MinGW the
    // thread-local JIT stack of Qt's regular expressions crashes the process when such a
    // thread ends.
    bool isTemporaryCopyName(const QString& name)
    {
        constexpr qsizetype RANDOM_PART = 6;
        if (name.size() != TEMPORARY_PREFIX.size() + RANDOM_PART || !name.startsWith(TEMPORARY_PREFIX))
            return false;
        return std::all_of(name.cbegin() + TEMPORARY_PREFIX.size(), name.cend(), [](QChar c) {
            return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        });
    }

    void removeAbandonedCopies(const QString& folder)
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // No name filter: QDir matches one with a regular expression (see isTemporaryCopyName).
        // Names first, so that only a temporary copy's file is looked at further (a destination
        // on a share may hold thousands of files).
        const QDir dir(folder);
        const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
        for (const QString& name : names) {
            if (!isTemporaryCopyName(name))
                continue;
            const QFileInfo file(dir, name);
            if (file.lastModified().toUTC().secsTo(now) < ABANDONED_AFTER_SECONDS)
                continue;
            if (temporaryCopyState(file.absoluteFilePath()) == TemporaryCopyState::Held)
                continue;
            // One that cannot be removed is left for a later copy: the copy itself goes on.
            QFile::remove(file.absoluteFilePath());
        }
    }

    // Buffers of one copying thread, for reading a source and a file it is compared with.
    struct Buffers {
        QByteArray source;
        QByteArray existing;
    };

    // Where a copy has got to, shared by its threads: reported under its lock, one at a time.
    class ProgressMeter {
    public:
        ProgressMeter(const CopyProgressFunction& report, qsizetype total)
            : m_report(report)
        {
            m_progress.total = total;
        }

        // A file of bytes starts to be written.
        void started(qint64 bytes)
        {
            const std::scoped_lock lock(m_mutex);
            ++m_progress.inFlight;
            m_progress.fileBytes += bytes;
        }
        // Bytes more of a file of fileBytes written.
        void written(qint64 bytes, qint64 fileBytes)
        {
            const std::scoped_lock lock(m_mutex);
            m_progress.fileBytesWritten += bytes;
            m_progress.inFlightWritten += static_cast<double>(bytes) / static_cast<double>(fileBytes);
            report();
        }
        // A file in flight has its name, or was left out: its bytes leave the figures.
        void ended(qint64 bytes, qint64 written)
        {
            const std::scoped_lock lock(m_mutex);
            --m_progress.inFlight;
            m_progress.fileBytes -= bytes;
            m_progress.fileBytesWritten -= written;
            if (written > 0)
                m_progress.inFlightWritten -= static_cast<double>(written) / static_cast<double>(bytes);
            if (m_progress.inFlight == 0)
                m_progress.inFlightWritten = 0; // no rounding left over
        }
        void dealtWith(qsizetype done)
        {
            const std::scoped_lock lock(m_mutex);
            m_progress.done = done;
            report();
        }

    private:
        void report() const
        {
            if (m_report)
                m_report(m_progress);
        }

        std::mutex m_mutex;
        const CopyProgressFunction& m_report;
        CopyProgress m_progress;
    };

    // A file being written by one thread, as the progress counts it.
    struct FileInFlight {
        qint64 bytes = 0;
        qint64 written = 0;
        bool counted = false;
    };

    // What one copying thread works with.
    struct Worker {
        const std::stop_token& stop;
        ProgressMeter& meter;
        Buffers buffers {};

        [[nodiscard]] bool stopRequested() const { return stop.stop_requested(); }

        void start(FileInFlight& file, qint64 bytes)
        {
            end(file);
            file = { bytes, 0, true };
            meter.started(bytes);
        }
        void written(FileInFlight& file, qint64 bytes)
        {
            file.written += bytes;
            meter.written(bytes, file.bytes);
        }
        void end(FileInFlight& file)
        {
            if (file.counted)
                meter.ended(file.bytes, file.written);
            file = {};
        }
    };

    enum class Outcome { Copied, Renamed, AlreadyThere, Failed, Cancelled };

    struct FileOutcome {
        Outcome outcome = Outcome::Copied;
        QString reason; // when Failed
        QString path {}; // where the file is now, unless Failed or Cancelled
    };

    FileOutcome failed(const QString& reason) { return { Outcome::Failed, reason }; }

    // "name (n).ext"; the extension is what follows the last dot, unless that dot starts the name.
    QString numberedPath(const QString& path, int number)
    {
        const QString name = QFileInfo(path).fileName();
        const qsizetype dot = name.lastIndexOf(u'.');
        const qsizetype stemLength = dot > 0 ? dot : name.size();
        return path.left(path.size() - name.size()) + name.left(stemLength)
            + QStringLiteral(" (%1)").arg(number) + name.mid(stemLength);
    }

    QString candidatePath(const QString& target, int number)
    {
        return number == 1 ? target : numberedPath(target, number);
    }

    bool isTaken(const QString& path)
    {
        const QFileInfo info(path);
        return info.exists() || info.isSymLink(); // a broken link still holds the name
    }

    // Reads up to a chunk into buffer; -1 on a read error.
    qint64 readChunk(QFile& file, QByteArray& buffer)
    {
        buffer.resize(CHUNK_SIZE);
        const qint64 read = file.read(buffer.data(), CHUNK_SIZE);
        buffer.resize(read > 0 ? read : 0);
        return read;
    }

    enum class DestinationState { Free, SameContent, Taken, Cancelled };

    // What a destination name holds, compared with the source.
    DestinationState compareWithDestination(const QString& path, QFile& source, Worker& worker)
    {
        if (!isTaken(path))
            return DestinationState::Free;
        const QFileInfo info(path);
        if (!info.isFile() || info.size() != source.size())
            return DestinationState::Taken;
        QFile existing(path);
        if (!existing.open(QIODevice::ReadOnly) || !source.seek(0))
            return DestinationState::Taken; // what cannot be read may differ, so it is left alone
        Buffers& buffers = worker.buffers;
        while (true) {
            if (worker.stopRequested())
                return DestinationState::Cancelled;
            const qint64 fromSource = readChunk(source, buffers.source);
            const qint64 fromExisting = readChunk(existing, buffers.existing);
            if (fromSource < 0 || fromExisting < 0 || buffers.source != buffers.existing)
                return DestinationState::Taken;
            if (fromSource == 0)
                return DestinationState::SameContent;
        }
    }

    // The first of target's names from number on that is free or holds the source's content.
    struct Candidate {
        int number = 1;
        DestinationState state = DestinationState::Free;
        [[nodiscard]] Outcome done() const { return number == 1 ? Outcome::Copied : Outcome::Renamed; }
    };
    Candidate firstFreeOrSame(const QString& target, int number, QFile& source, Worker& worker)
    {
        for (;; ++number) {
            const DestinationState state
                = compareWithDestination(candidatePath(target, number), source, worker);
            if (state != DestinationState::Taken)
                return { number, state };
        }
    }

    enum class WriteResult { Done, NameTaken, Failed, Cancelled };

    struct WriteOutcome {
        WriteResult result = WriteResult::Done;
        QString reason; // when Failed
    };

    QString writeFailure(const QString& folder, qint64 bytesLeft)
    {
        const QStorageInfo storage(folder);
        return storage.isValid() && storage.bytesAvailable() < bytesLeft ? Reason::DISK_FULL
                                                                         : Reason::WRITE_FAILED;
    }

    // Writes the source under a temporary name in folder, flushed to the storage device, with the
    // source's permissions and time. The temporary file is removed when it does not get a name.
    // Where the file system cannot hold the file for its copy and timeLeft is given, the time is
    // left for the caller to set just before the rename (*timeLeft true): until then the file's
    // age is all that protects it from another copy's clean-up.
    WriteOutcome writeTemporary(QTemporaryFile& temporary, QFile& source, const QFileInfo& sourceInfo,
        const QString& folder, Worker& worker, FileInFlight& file, bool* timeLeft = nullptr)
    {
        if (!temporary.open()) {
            return { WriteResult::Failed,
                QFileInfo(folder).isDir() ? Reason::DESTINATION_NOT_WRITABLE : Reason::DESTINATION_MISSING };
        }
        // Where the file system keeps no such mark, only the file's age protects it.
        const bool held = holdTemporaryCopy(temporary);
        if (!source.seek(0))
            return { WriteResult::Failed, Reason::SOURCE_UNREADABLE };
        const qint64 size = source.size();
        worker.start(file, size);
        qint64 done = 0;
        while (true) {
            if (worker.stopRequested())
                return { WriteResult::Cancelled, {} };
            QByteArray& buffer = worker.buffers.source;
            const qint64 read = readChunk(source, buffer);
            if (read < 0)
                return { WriteResult::Failed, Reason::SOURCE_UNREADABLE };
            if (read == 0)
                break;
            if (temporary.write(buffer) != read)
                return { WriteResult::Failed, writeFailure(folder, size - done) };
            done += read;
            worker.written(file, read);
        }
        if (!temporary.flush() || !flushToStorage(temporary))
            return { WriteResult::Failed, writeFailure(folder, size - done) };
        // The copy keeps the source's permissions and time of last change where the file system
        // allows; where it does not, the copy is still whole, so a refusal is passed over.
        temporary.setPermissions(source.permissions());
        if (timeLeft != nullptr && !held)
            *timeLeft = true;
        else
            temporary.setFileTime(sourceInfo.lastModified(), QFileDevice::FileModificationTime);
        return { WriteResult::Done, {} };
    }

    // Gives a written temporary file the name target; renaming never replaces a file that has
    // taken the name since it was looked at.
    WriteOutcome nameTemporary(QTemporaryFile& temporary, const QString& target)
    {
        if (temporary.rename(target)) {
            temporary.setAutoRemove(false);
            return { WriteResult::Done, {} };
        }
        return isTaken(target) ? WriteOutcome { WriteResult::NameTaken, {} }
                               : WriteOutcome { WriteResult::Failed, Reason::RENAME_FAILED };
    }

    // Writes the source to the storage device before it is moved into place; false when it cannot.
    bool flushMoved(const QString& path)
    {
        QFile moved(path);
        return moved.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) && flushToStorage(moved);
    }

    // Moves the caller's file at path to target, never replacing; Failed (and the file left where
    // it is) when the system cannot rename it there.
    WriteOutcome moveTo(const QString& path, const QString& target)
    {
        if (!renameNoReplace(path, target))
            return { WriteResult::Done, {} };
        return isTaken(target) ? WriteOutcome { WriteResult::NameTaken, {} }
                               : WriteOutcome { WriteResult::Failed, Reason::RENAME_FAILED };
    }

    // The source of a row, opened, or why it cannot be copied.
    struct OpenedSource {
        QString target; // where the row's file goes under its own name
        QFileInfo info;
        std::unique_ptr<QFile> file;
        QString failure;
    };
    OpenedSource openSource(const FileToCopy& row, const QString& folder)
    {
        OpenedSource opened;
        const std::optional<QString> target = copyDestination(folder, row.name);
        if (!target) {
            opened.failure = Reason::NOT_A_FILE_NAME;
            return opened;
        }
        opened.target = *target;
        opened.info = QFileInfo(row.path);
        if (row.path.isEmpty() || !opened.info.exists()) {
            opened.failure = Reason::SOURCE_MISSING;
            return opened;
        }
        opened.file = std::make_unique<QFile>(row.path);
        if (!opened.info.isFile() || !opened.file->open(QIODevice::ReadOnly))
            opened.failure = Reason::SOURCE_UNREADABLE;
        else if (!QFileInfo(folder).isDir())
            opened.failure = Reason::DESTINATION_MISSING;
        return opened;
    }

    // Copies one row as the one-by-one copy does, trying its names from number on: the way a row
    // is placed when the name it was written for was taken meanwhile, or its write failed while
    // other files were in flight.
    FileOutcome copyOne(const FileToCopy& row, const QString& folder, int number, Worker& worker)
    {
        OpenedSource source = openSource(row, folder);
        if (!source.failure.isEmpty())
            return failed(source.failure);
        bool move = row.move;
        FileInFlight file;
        while (true) {
            const Candidate found = firstFreeOrSame(source.target, number, *source.file, worker);
            number = found.number;
            const QString candidate = candidatePath(source.target, number);
            if (found.state == DestinationState::SameContent)
                return { Outcome::AlreadyThere, {}, candidate };
            if (found.state == DestinationState::Cancelled)
                return { Outcome::Cancelled, {} };
            WriteOutcome written;
            if (move && flushMoved(row.path)) {
                source.file->close(); // Windows renames no file that is open
                written = moveTo(row.path, candidate);
                if (written.result != WriteResult::Done && !source.file->open(QIODevice::ReadOnly))
                    return failed(Reason::SOURCE_UNREADABLE);
                if (written.result == WriteResult::Failed) {
                    move = false; // it cannot be renamed there: it is copied instead
                    continue;
                }
            } else {
                QTemporaryFile temporary(folder + TEMPORARY_PREFIX + QStringLiteral("XXXXXX"));
                written = writeTemporary(temporary, *source.file, source.info, folder, worker, file);
                worker.end(file);
                if (written.result == WriteResult::Done)
                    written = nameTemporary(temporary, candidate);
            }
            switch (written.result) {
            case WriteResult::Done:
                return { found.done(), {}, candidate };
            case WriteResult::NameTaken:
                // Something took the name meanwhile: look at it again, it may be this picture.
                continue;
            case WriteResult::Failed:
                return failed(written.reason);
            case WriteResult::Cancelled:
                return { Outcome::Cancelled, {} };
            }
        }
    }

    // A row made ready out of turn: the name it found free or holding its content, its file
    // written under a temporary name; it takes that name in its turn.
    enum class Readiness { Failed, AlreadyThere, Written, ToMove, Cancelled };
    struct ReadyRow {
        Readiness readiness = Readiness::Cancelled;
        QString reason; // when Failed
        QString target;
        Candidate found;
        std::unique_ptr<QTemporaryFile> temporary; // when Written
        FileInFlight file;
        // The source's time of last change, for a temporary file that waits for its turn unheld.
        std::optional<QDateTime> timeLeft;
    };

    void prepare(const FileToCopy& row, const QString& folder, ReadyRow& ready, Worker& worker)
    {
        OpenedSource source = openSource(row, folder);
        if (!source.failure.isEmpty()) {
            ready.readiness = Readiness::Failed;
            ready.reason = source.failure;
            return;
        }
        ready.target = source.target;
        ready.found = firstFreeOrSame(source.target, 1, *source.file, worker);
        switch (ready.found.state) {
        case DestinationState::SameContent:
            ready.readiness = Readiness::AlreadyThere;
            return;
        case DestinationState::Cancelled:
        case DestinationState::Taken:
            ready.readiness = Readiness::Cancelled;
            return;
        case DestinationState::Free:
            break;
        }
        if (row.move && flushMoved(row.path)) {
            ready.readiness = Readiness::ToMove;
            return;
        }
        ready.temporary
            = std::make_unique<QTemporaryFile>(folder + TEMPORARY_PREFIX + QStringLiteral("XXXXXX"));
        bool timeLeft = false;
        const WriteOutcome written = writeTemporary(
            *ready.temporary, *source.file, source.info, folder, worker, ready.file, &timeLeft);
        switch (written.result) {
        case WriteResult::Done:
            ready.readiness = Readiness::Written;
            if (timeLeft)
                ready.timeLeft = source.info.lastModified();
            return;
        case WriteResult::Failed:
            ready.readiness = Readiness::Failed;
            ready.reason = written.reason;
            break;
        case WriteResult::Cancelled:
        case WriteResult::NameTaken:
            ready.readiness = Readiness::Cancelled;
            break;
        }
        ready.temporary.reset();
    }

    // Gives a ready row its name, in its turn: every earlier row has its name, so the folder is
    // as the one-by-one copy would find it, but for files that appeared meanwhile.
    FileOutcome takeTurn(const FileToCopy& row, const QString& folder, ReadyRow& ready, Worker& worker)
    {
        const QString candidate = candidatePath(ready.target, ready.found.number);
        switch (ready.readiness) {
        case Readiness::Cancelled:
            return { Outcome::Cancelled, {} };
        case Readiness::AlreadyThere:
            return { Outcome::AlreadyThere, {}, candidate };
        case Readiness::Failed:
            // What failed out of turn may have been the rows before it or beside it (a disk they
            // filled, a source an earlier row writes): in its turn, the row is copied one by one.
            if (ready.reason == Reason::NOT_A_FILE_NAME)
                return failed(ready.reason);
            return copyOne(row, folder, 1, worker);
        case Readiness::Written:
        case Readiness::ToMove:
            break;
        }
        if (ready.timeLeft)
            ready.temporary->setFileTime(*ready.timeLeft, QFileDevice::FileModificationTime);
        const WriteOutcome named = ready.readiness == Readiness::Written
            ? nameTemporary(*ready.temporary, candidate)
            : moveTo(row.path, candidate);
        ready.temporary.reset();
        worker.end(ready.file);
        switch (named.result) {
        case WriteResult::Done:
            return { ready.found.done(), {}, candidate };
        case WriteResult::NameTaken:
            // An earlier row or another program took the name: from there on as one by one.
            return copyOne(row, folder, ready.found.number, worker);
        case WriteResult::Failed:
            if (ready.readiness == Readiness::ToMove)
                return copyOne({ row.name, row.path, false }, folder, ready.found.number, worker);
            return failed(named.reason);
        case WriteResult::Cancelled:
            break;
        }
        return { Outcome::Cancelled, {} };
    }

    // Rows made ready on a pool of threads, at most window rows ahead of the first row that has
    // not had its turn, each taking its turn in row order on the calling thread.
    class CopyPipeline {
    public:
        CopyPipeline(const std::vector<FileToCopy>& rows, const QString& folder, const CopyOptions& options,
            ProgressMeter& meter)
            : m_rows(rows)
            , m_folder(folder)
            , m_options(options)
            , m_meter(meter)
            , m_ready(rows.size())
            , m_isReady(rows.size(), 0)
            , m_window(static_cast<std::size_t>(std::max(1, options.threads)) * 2)
        {
        }

        CopyReport run()
        {
            const std::size_t total = m_rows.size();
            const std::size_t threads
                = std::min(static_cast<std::size_t>(std::max(1, m_options.threads)), total);
            CopyReport report;
            {
                std::vector<std::jthread> pool;
                pool.reserve(threads);
                for (std::size_t t = 0; t < threads; ++t) {
                    try {
                        pool.emplace_back([this] { prepareRows(); });
                    } catch (const std::system_error&) {
                        break; // the system has no more threads to give: those there do the work
                    }
                }
                Worker turns { m_options.stop, m_meter };
                const bool alone = pool.empty();
                for (std::size_t i = 0; i < total; ++i) {
                    if (alone)
                        prepareRow(i, turns);
                    else
                        waitUntilReady(i);
                    ReadyRow& ready = m_ready[i];
                    const FileOutcome outcome = m_options.stop.stop_requested()
                        ? FileOutcome { Outcome::Cancelled, {} }
                        : takeTurn(m_rows[i], m_folder, ready, turns);
                    turns.end(ready.file);
                    if (!record(report, m_rows[i], outcome)) {
                        report.cancelled = true;
                        report.notCopied = static_cast<qsizetype>(total - i);
                        break;
                    }
                    tookTurn(i);
                    m_meter.dealtWith(static_cast<qsizetype>(i) + 1);
                }
                {
                    const std::scoped_lock lock(m_mutex);
                    m_ended = true;
                }
                m_room.notify_all();
            }
            return report;
        }

    private:
        void prepareRows()
        {
            Worker worker { m_options.stop, m_meter };
            while (true) {
                std::size_t k = 0;
                {
                    std::unique_lock lock(m_mutex);
                    m_room.wait(lock,
                        [this] { return m_ended || m_next >= m_rows.size() || m_next < m_turn + m_window; });
                    if (m_ended || m_next >= m_rows.size())
                        return;
                    k = m_next++;
                }
                prepareRow(k, worker);
            }
        }

        void prepareRow(std::size_t k, Worker& worker)
        {
            if (!worker.stopRequested())
                prepare(m_rows[k], m_folder, m_ready[k], worker);
            if (m_options.ready)
                m_options.ready(static_cast<qsizetype>(k));
            {
                const std::scoped_lock lock(m_mutex);
                m_isReady[k] = 1;
            }
            m_readyChanged.notify_all();
        }

        void waitUntilReady(std::size_t i)
        {
            std::unique_lock lock(m_mutex);
            m_readyChanged.wait(lock, [this, i] { return m_isReady[i] != 0; });
        }

        void tookTurn(std::size_t i)
        {
            {
                const std::scoped_lock lock(m_mutex);
                m_turn = i + 1;
            }
            m_room.notify_all();
        }

        // Adds a row's outcome to the report; false when it was cancelled.
        static bool record(CopyReport& report, const FileToCopy& row, const FileOutcome& outcome)
        {
            const QString nameThere = QFileInfo(outcome.path).fileName();
            switch (outcome.outcome) {
            case Outcome::AlreadyThere:
                ++report.alreadyThere;
                ++report.copied;
                report.files.push_back({ CopyStatus::AlreadyThere, nameThere, {} });
                break;
            case Outcome::Renamed:
                ++report.renamed;
                ++report.copied;
                report.files.push_back({ CopyStatus::Renamed, nameThere, {} });
                break;
            case Outcome::Copied:
                ++report.copied;
                report.files.push_back({ CopyStatus::Copied, nameThere, {} });
                break;
            case Outcome::Failed:
                report.failures.push_back({ row.name, outcome.reason });
                report.files.push_back({ CopyStatus::Failed, row.name, outcome.reason });
                break;
            case Outcome::Cancelled:
                return false;
            }
            return true;
        }

        const std::vector<FileToCopy>& m_rows;
        const QString& m_folder;
        const CopyOptions& m_options;
        ProgressMeter& m_meter;
        std::vector<ReadyRow> m_ready;
        std::mutex m_mutex;
        std::condition_variable m_readyChanged;
        std::condition_variable m_room;
        std::vector<char> m_isReady; // by row, under m_mutex
        std::size_t m_next = 0; // the next row to make ready
        std::size_t m_turn = 0; // the row whose turn it is
        std::size_t m_window;
        bool m_ended = false;
    };

} // namespace

std::optional<QString> copyDestination(const QString& folder, const QString& name)
{
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/')
        || name.contains(QDir::separator()) || name.contains(QChar(0)))
        return std::nullopt;
#ifdef Q_OS_WIN
    // A drive letter would leave the folder ("C:x"); trailing dots and spaces are dropped by the system.
    if (name.contains(u':') || name.endsWith(u'.') || name.endsWith(u' '))
        return std::nullopt;
#endif
    const QString path = folder + name;
    // However the name reads, the file must land directly in the folder.
    const QString cleanFolder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (QFileInfo(QDir::cleanPath(QFileInfo(path).absoluteFilePath())).path() != cleanFolder)
        return std::nullopt;
    return path;
}

CopyReport copyToFolder(
    const std::vector<SortedRow>& rows, const QString& chosenFolder, const CopyOptions& options)
{
    std::vector<FileToCopy> files;
    files.reserve(rows.size());
    for (const SortedRow& row : rows)
        files.push_back({ row.name, row.path, false });
    return copyFilesToFolder(files, chosenFolder, options);
}

CopyReport copyFilesToFolder(
    const std::vector<FileToCopy>& files, const QString& chosenFolder, const CopyOptions& options)
{
    const QString folder = folderPathWithSeparator(chosenFolder);
    ProgressMeter meter(options.progress, static_cast<qsizetype>(files.size()));
    removeAbandonedCopies(folder);
    meter.dealtWith(0);
    return CopyPipeline(files, folder, options, meter).run();
}

} // namespace cmcheck
