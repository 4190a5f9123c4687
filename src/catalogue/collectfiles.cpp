#include "collectfiles.h"

#include "naturalorder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace cmcheck {

QString folderPathWithSeparator(const QString& folder)
{
    const QChar separator = QDir::separator();
    const QString native = QDir::toNativeSeparators(folder) + separator;
    // A Windows network path begins with two separators that belong together.
    const bool networkPath = separator == u'\\' && native.startsWith(QStringLiteral("\\\\"));
    QString path = networkPath ? QString(2, separator) : QString();
    path.reserve(native.size());
    for (qsizetype i = path.size(); i < native.size(); ++i) {
        if (native[i] != separator || !path.endsWith(separator))
            path += native[i];
    }
    return path;
}

std::vector<FoundFile> collectFiles(
    const QString& folder, const FolderEnteredFunction& folderEntered, std::stop_token stop)
{
    const QChar separator = QDir::separator();
    std::vector<FoundFile> files;
    QSet<QString> walked; // canonical paths of the folders walked, so a link loop ends
    std::vector<QString> pending { folderPathWithSeparator(folder) }; // a stack: last is next
    QStringList fileNames;
    QStringList folderNames;
    const auto naturally = [](const QString& a, const QString& b) { return naturalLess(a, b); };

    while (!pending.empty() && !stop.stop_requested()) {
        const QString current = std::move(pending.back());
        pending.pop_back();
        const QString canonical = QFileInfo(current).canonicalFilePath();
        if (canonical.isEmpty() || walked.contains(canonical))
            continue;
        walked.insert(canonical);
        if (folderEntered)
            folderEntered(static_cast<qsizetype>(files.size()));
        if (stop.stop_requested())
            break;

        fileNames.clear();
        folderNames.clear();
        // Without QDir::System, FIFOs, sockets, devices and broken links are not listed: a
        // probe would block on a FIFO, and the others hold no picture.
        QDirIterator entries(current, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        while (entries.hasNext()) {
            entries.next();
            const QFileInfo info = entries.fileInfo();
            const QString name = info.fileName();
            if (name.startsWith(u'.') || info.isHidden())
                continue;
            (info.isDir() ? folderNames : fileNames).append(name);
        }
        std::sort(fileNames.begin(), fileNames.end(), naturally);
        std::sort(folderNames.begin(), folderNames.end(), naturally);

        for (const QString& name : std::as_const(fileNames))
            files.push_back({ current, name });
        for (auto name = folderNames.crbegin(); name != folderNames.crend(); ++name)
            pending.push_back(current + *name + separator);
    }
    return files;
}

} // namespace cmcheck
