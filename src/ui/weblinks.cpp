#include "weblinks.h"

#include <QDir>
#include <QFileInfo>

namespace cmcheck {

namespace {

    // The help page is in every copy of the pages.
    bool holdsPages(const QString& dir)
    {
        return QFileInfo(QDir(dir).filePath(Address::HELP_PAGE.toString())).isFile();
    }

} // namespace

WebLinks::WebLinks(QString pagesDir)
    : m_pagesDir(std::move(pagesDir))
{
}

QUrl WebLinks::resolve(QStringView target) const
{
    const QUrl url(target.toString());
    if (!url.isRelative())
        return url;
    QUrl page = QUrl::fromLocalFile(QDir(m_pagesDir).absoluteFilePath(url.path()));
    page.setFragment(url.fragment());
    return page;
}

PagesLocation findPages(const QString& programDir)
{
    const QDir program(programDir);
    const QString beside = program.filePath(QStringLiteral("pages"));
    if (holdsPages(beside))
        return { QDir::cleanPath(beside), false };
    const QString installed = QDir::cleanPath(program.filePath(QStringLiteral(CMCHECK_INSTALLED_PAGES)));
    if (holdsPages(installed))
        return { installed, true };
    return {};
}

} // namespace cmcheck
