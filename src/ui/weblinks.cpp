/*
 * Turns link targets, built in or set by a studio, into addresses to open. readSettings checks a
 * configured value once and keeps it as text; the getters turn it into an address when asked,
 * through resolve. A refused value leaves the target as it was and is only listed. findPages looks
 * for a directory that can serve as the base for relative targets.
 */
#include "weblinks.h"

#include "data/settingsfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace cmcheck {

namespace {

    // The help page is in every copy of the pages.
    bool holdsPages(const QString& dir)
    {
        return QFileInfo(QDir(dir).filePath(Address::HELP_PAGE.toString())).isFile();
    }

    // A target a studio may set: an http or https address, or an HTML page named relative to
    // the pages directory that stays inside it.
    bool isAllowedTarget(const QString& target)
    {
        const QUrl url(target);
        if (!url.isValid())
            return false;
        // A target such as javascript:x or file:x has a scheme, so it is not relative and fails
        // here for not being http or https.
        if (!url.isRelative())
            return isNetworkAddress(url);
        // Cleaning folds the dots first: a/../x.html becomes x.html and passes, while
        // a/../../x.html becomes ../x.html and is refused below.
        const QString path = QDir::cleanPath(url.path());
        const QString suffix = QFileInfo(path).suffix().toLower();
        return !path.isEmpty() && !QDir::isAbsolutePath(path) && path != u".." && !path.startsWith(u"../")
            && url.host().isEmpty() && (suffix == u"html" || suffix == u"htm");
    }

} // namespace

WebLinks::WebLinks(QString pagesDir)
    : m_pagesDir(std::move(pagesDir))
{
}

void WebLinks::readSettings(const QString& settingsFile)
{
    if (!QFileInfo::exists(settingsFile))
        return; // QSettings would read nothing either; this says it without touching the disk
    const SettingsFile file(settingsFile, SettingsFile::Use::Read);
    if (file.settings() == nullptr) {
        m_refused.append(file.problem());
        return;
    }
    QSettings& settings = *file.settings();
    settings.beginGroup(QStringLiteral("links"));
    const auto take = [this, &settings](const QString& key, QString& target) {
        const QString value = settings.value(key).toString().trimmed();
        if (value.isEmpty())
            return;
        if (isAllowedTarget(value))
            target = value;
        else
            m_refused.append(QStringLiteral("%1=%2").arg(key, value));
    };
    take(QStringLiteral("community"), m_community);
    take(QStringLiteral("help"), m_help);
    take(QStringLiteral("toolbox"), m_toolbox);
    // The keys count from 1: link6 fills m_links[5], the link to the community.
    for (std::size_t i = 0; i < m_links.size(); ++i)
        take(QStringLiteral("link%1").arg(i + 1), m_links[i]);
}

QUrl WebLinks::link(std::size_t index) const
{
    if (index >= m_links.size())
        return {};
    if (!m_links[index].isEmpty())
        return resolve(m_links[index]);
    const QStringView builtIn = Address::LINKS[index].target;
    // The comparison is by text, so a built-in target equal to COMMUNITY follows the community
    // setting instead of its own fixed page.
    return builtIn == Address::COMMUNITY ? community() : resolve(builtIn);
}

bool isNetworkAddress(const QUrl& address)
{
    const QString scheme = address.scheme().toLower();
    return address.isValid() && !address.host().isEmpty()
        && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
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
    // Looked at first, so pages beside the program win over installed ones.
    const QString beside = program.filePath(QStringLiteral("pages"));
    if (holdsPages(beside))
        return { QDir::cleanPath(beside), false };
    // filePath takes a relative CMCHECK_INSTALLED_PAGES from the program's directory and leaves an
    // absolute one as it is.
    const QString installed = QDir::cleanPath(program.filePath(QStringLiteral(CMCHECK_INSTALLED_PAGES)));
    if (holdsPages(installed))
        return { installed, true };
    return {};
}

} // namespace cmcheck
