/*
 * Checks the raw bytes of cmcheck.ini before QSettings sees them. The constructor ends with either
 * a problem text or a QSettings, which works on the file itself or, when GB18030 text is only
 * read, on a temporary UTF-8 copy.
 */
#include "settingsfile.h"

#include "boundedfile.h"
#include "datamessages.h"
#include "gb18030text.h"

#include <QDir>
#include <QSaveFile>
#include <QSettings>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <optional>

namespace cmcheck {

namespace {

    bool isUtf8(const QByteArray& bytes)
    {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        [[maybe_unused]] const QString text = decoder.decode(bytes);
        return !decoder.hasError();
    }

} // namespace

QString settingsFilePath(const QString& dataDir)
{
    return QDir(dataDir).filePath(QString::fromLatin1(SETTINGS_FILE_NAME));
}

SettingsFile::SettingsFile(const QString& path, Use use)
{
    const QString nativePath = QDir::toNativeSeparators(path);
    const BoundedRead read = readBoundedFile(path, SETTINGS_FILE_CAP);
    // A missing file is no problem: QSettings then starts out empty.
    if (read.status != BoundedRead::Status::Read && read.status != BoundedRead::Status::Missing) {
        m_problem = DataMessage::settingsUnreadable(nativePath, read.reason);
        return;
    }
    if (read.isRead() && !isUtf8(read.bytes)) {
        const std::optional<QString> text = gb18030Text(read.bytes);
        if (!text) {
            m_problem = DataMessage::settingsUnreadable(nativePath, DataMessage::Reason::NOT_UTF8_OR_GB18030);
            return;
        }
        const QByteArray utf8 = text->toUtf8();
        if (use == Use::Write) {
            // The same text in UTF-8 first, so that QSettings never reads it as broken UTF-8.
            QSaveFile converted(path);
            // QSaveFile replaces the original only in commit, so a failed conversion leaves the
            // old file as it was.
            if (!converted.open(QIODevice::WriteOnly) || converted.write(utf8) != utf8.size()
                || !converted.commit()) {
                m_problem = DataMessage::settingsUnreadable(nativePath, converted.errorString());
                return;
            }
        } else {
            m_copy = std::make_unique<QTemporaryFile>();
            if (!m_copy->open() || m_copy->write(utf8) != utf8.size() || !m_copy->flush()) {
                m_problem = DataMessage::settingsUnreadable(nativePath, m_copy->errorString());
                return;
            }
            // Closing keeps the temporary file on disk for QSettings; it is removed when m_copy is
            // destroyed.
            m_copy->close();
            m_settings = std::make_unique<QSettings>(m_copy->fileName(), QSettings::IniFormat);
            return;
        }
    }
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

// Defined here, where QSettings and QTemporaryFile are complete types, because unique_ptr cannot
// delete the header's forward declarations.
SettingsFile::~SettingsFile() = default;

} // namespace cmcheck
