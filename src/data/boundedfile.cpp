#include "boundedfile.h"

#include "datamessages.h"
#include "measure/readonlyfile.h"

#include <QFileInfo>

#include <filesystem>
#include <span>
#include <system_error>

namespace cmcheck {

BoundedRead readBoundedFile(const QString& path, qint64 maxBytes)
{
    BoundedRead read;
    ReadOnlyFile file(QFileInfo(path).filesystemFilePath());
    switch (file.status()) {
    case ReadOnlyFile::Status::NotRegular:
        read.status = BoundedRead::Status::NotRegular;
        read.reason = DataMessage::Reason::NOT_A_REGULAR_FILE;
        return read;
    case ReadOnlyFile::Status::Failed:
        if (file.error() == std::errc::no_such_file_or_directory) {
            read.status = BoundedRead::Status::Missing;
            read.reason = DataMessage::Reason::MISSING;
        } else {
            read.reason = QString::fromStdString(file.error().message());
        }
        return read;
    case ReadOnlyFile::Status::Open:
        break;
    }
    if (file.size() > maxBytes) {
        read.status = BoundedRead::Status::TooLarge;
        read.reason = DataMessage::Reason::tooLarge(maxBytes);
        return read;
    }
    // The size seen at the open is what is read: a file that grows meanwhile is cut there, one
    // that shrinks gives what it holds.
    read.bytes.resize(static_cast<qsizetype>(file.size()));
    const std::size_t got = file.readAt(0,
        std::span(
            reinterpret_cast<std::uint8_t*>(read.bytes.data()), static_cast<std::size_t>(read.bytes.size())));
    read.bytes.truncate(static_cast<qsizetype>(got));
    read.status = BoundedRead::Status::Read;
    return read;
}

QString writeTargetRefusal(const QString& path)
{
    std::error_code error;
    const std::filesystem::file_type type
        = std::filesystem::status(QFileInfo(path).filesystemFilePath(), error).type();
    // A name that cannot be looked at is left to the writer, which says why it cannot write.
    if (error || type == std::filesystem::file_type::not_found || type == std::filesystem::file_type::regular)
        return {};
    return DataMessage::Reason::NOT_A_REGULAR_FILE;
}

} // namespace cmcheck
