#include "copytofolder.h"

#include "catalogue/collectfiles.h"
#include "copytemporary.h"
#include "sortingmessages.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <algorithm>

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

    // The state of one copyToFolder call: options, progress so far and the read buffers.
    class CopyState {
    public:
        explicit CopyState(const CopyOptions& options, qsizetype total)
            : m_options(options)
            , m_buffers(2)
        {
            m_progress.total = total;
        }

        [[nodiscard]] bool stopRequested() const { return m_options.stop.stop_requested(); }
        [[nodiscard]] QByteArray& buffer(std::size_t i) { return m_buffers[i]; }

        void startFile(qint64 bytes)
        {
            m_progress.fileBytesWritten = 0;
            m_progress.fileBytes = bytes;
        }
        void written(qint64 bytes)
        {
            m_progress.fileBytesWritten += bytes;
            reportProgress();
        }
        void fileDone(qsizetype done)
        {
            m_progress.done = done;
            m_progress.fileBytesWritten = 0;
            m_progress.fileBytes = 0;
            reportProgress();
        }

    private:
        void reportProgress() const
        {
            if (m_options.progress)
                m_options.progress(m_progress);
        }

        const CopyOptions& m_options;
        CopyProgress m_progress;
        std::vector<QByteArray> m_buffers;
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
    DestinationState compareWithDestination(const QString& path, QFile& source, CopyState& state)
    {
        if (!isTaken(path))
            return DestinationState::Free;
        const QFileInfo info(path);
        if (!info.isFile() || info.size() != source.size())
            return DestinationState::Taken;
        QFile existing(path);
        if (!existing.open(QIODevice::ReadOnly) || !source.seek(0))
            return DestinationState::Taken; // what cannot be read may differ, so it is left alone
        while (true) {
            if (state.stopRequested())
                return DestinationState::Cancelled;
            const qint64 fromSource = readChunk(source, state.buffer(0));
            const qint64 fromExisting = readChunk(existing, state.buffer(1));
            if (fromSource < 0 || fromExisting < 0 || state.buffer(0) != state.buffer(1))
                return DestinationState::Taken;
            if (fromSource == 0)
                return DestinationState::SameContent;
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

    // Writes the source under a temporary name in folder, then gives it the name target. The
    // temporary file is removed whenever it does not get that name.
    WriteOutcome writeAs(const QString& target, QFile& source, const QFileInfo& sourceInfo,
        const QString& folder, CopyState& state)
    {
        QTemporaryFile temporary(folder + TEMPORARY_PREFIX + QStringLiteral("XXXXXX"));
        if (!temporary.open()) {
            return { WriteResult::Failed,
                QFileInfo(folder).isDir() ? Reason::DESTINATION_NOT_WRITABLE : Reason::DESTINATION_MISSING };
        }
        // Where the file system keeps no such mark, only the file's age protects it.
        holdTemporaryCopy(temporary);
        if (!source.seek(0))
            return { WriteResult::Failed, Reason::SOURCE_UNREADABLE };
        const qint64 size = source.size();
        state.startFile(size);
        qint64 done = 0;
        while (true) {
            if (state.stopRequested())
                return { WriteResult::Cancelled, {} };
            QByteArray& buffer = state.buffer(0);
            const qint64 read = readChunk(source, buffer);
            if (read < 0)
                return { WriteResult::Failed, Reason::SOURCE_UNREADABLE };
            if (read == 0)
                break;
            if (temporary.write(buffer) != read)
                return { WriteResult::Failed, writeFailure(folder, size - done) };
            done += read;
            state.written(read);
        }
        if (!temporary.flush() || !flushToStorage(temporary))
            return { WriteResult::Failed, writeFailure(folder, size - done) };
        // The copy keeps the source's permissions and time of last change where the file system
        // allows; where it does not, the copy is still whole, so a refusal is passed over.
        temporary.setPermissions(source.permissions());
        temporary.setFileTime(sourceInfo.lastModified(), QFileDevice::FileModificationTime);
        // Renaming never replaces a file that has taken the name since it was looked at.
        if (temporary.rename(target)) {
            temporary.setAutoRemove(false);
            return { WriteResult::Done, {} };
        }
        return isTaken(target) ? WriteOutcome { WriteResult::NameTaken, {} }
                               : WriteOutcome { WriteResult::Failed, Reason::RENAME_FAILED };
    }

    FileOutcome copyOne(const SortedRow& row, const QString& folder, CopyState& state)
    {
        const std::optional<QString> target = copyDestination(folder, row.name);
        if (!target)
            return failed(Reason::NOT_A_FILE_NAME);
        const QFileInfo sourceInfo(row.path);
        if (row.path.isEmpty() || !sourceInfo.exists())
            return failed(Reason::SOURCE_MISSING);
        QFile source(row.path);
        if (!sourceInfo.isFile() || !source.open(QIODevice::ReadOnly))
            return failed(Reason::SOURCE_UNREADABLE);
        if (!QFileInfo(folder).isDir())
            return failed(Reason::DESTINATION_MISSING);

        for (int number = 1;; ++number) {
            const QString candidate = number == 1 ? *target : numberedPath(*target, number);
            const Outcome done = number == 1 ? Outcome::Copied : Outcome::Renamed;
            switch (compareWithDestination(candidate, source, state)) {
            case DestinationState::SameContent:
                return { Outcome::AlreadyThere, {}, candidate };
            case DestinationState::Taken:
                continue;
            case DestinationState::Cancelled:
                return { Outcome::Cancelled, {} };
            case DestinationState::Free:
                break;
            }
            const WriteOutcome written = writeAs(candidate, source, sourceInfo, folder, state);
            switch (written.result) {
            case WriteResult::Done:
                return { done, {}, candidate };
            case WriteResult::NameTaken:
                // Something took the name meanwhile: look at it again, it may be this picture.
                --number;
                continue;
            case WriteResult::Failed:
                return failed(written.reason);
            case WriteResult::Cancelled:
                return { Outcome::Cancelled, {} };
            }
        }
    }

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
    const QString folder = folderPathWithSeparator(chosenFolder);
    const auto total = static_cast<qsizetype>(rows.size());
    CopyState state(options, total);
    CopyReport report;
    removeAbandonedCopies(folder);
    state.fileDone(0);
    for (qsizetype i = 0; i < total; ++i) {
        const SortedRow& row = rows[static_cast<std::size_t>(i)];
        const FileOutcome outcome
            = state.stopRequested() ? FileOutcome { Outcome::Cancelled, {} } : copyOne(row, folder, state);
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
            report.cancelled = true;
            report.notCopied = total - i;
            return report;
        }
        state.fileDone(i + 1);
    }
    return report;
}

} // namespace cmcheck
