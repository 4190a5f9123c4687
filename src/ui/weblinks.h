#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <array>

namespace cmcheck {

// Every web address of the window, in one place. A target is either a page bundled with the
// program, as "file#section" relative to the pages directory, so that it works offline, or an
// absolute address ("https://…"), used as it stands. A studio points them elsewhere here.
namespace Address {

    // The help menu's two items: the user's guide.
    inline constexpr QStringView HELP_PAGE = u"guide.html";
    // The start page of the web view on the page "设计师工具箱".
    inline constexpr QStringView TOOLBOX_PAGE = u"toolbox.html";
    // The designers' group that "加入设计师接单群" invites to; the QR code encodes it.
    inline constexpr QStringView COMMUNITY = u"guide.html#community";

    struct Link {
        QStringView control; // the link's layout name
        QStringView target;
    };

    // The side panel's links, top to bottom.
    inline constexpr std::array<Link, 9> LINKS { {
        { u"超级链接框7", u"toolbox.html#sizes" },
        { u"超级链接框2", u"guide.html" },
        { u"超级链接框3", u"guide.html" },
        { u"超级链接框4", u"guide.html" },
        { u"超级链接框5", u"guide.html" },
        { u"超级链接框8", COMMUNITY },
        { u"超级链接框9", u"toolbox.html" },
        { u"超级链接框6", u"toolbox.html" },
        { u"超级链接框10", u"toolbox.html#sizes" },
    } };

} // namespace Address

// Turns the targets of Address into addresses, against the directory of the bundled pages. A
// studio sets its own in cmcheck.ini, group [links]: community, help, toolbox, and link1 …
// link9 for the side panel's links from the top; a key that is missing or empty keeps the
// built-in target. The side panel's link to the community follows community unless its own
// key is set.
class WebLinks {
public:
    WebLinks() = default;
    explicit WebLinks(QString pagesDir);

    // Takes the targets set in the settings file; a missing file changes nothing. Only an
    // http or https address or a page in the pages directory is taken; anything else
    // (javascript:, file:, a program, a name leading out of the pages) keeps the built-in
    // target and is listed in refusedTargets().
    void readSettings(const QString& settingsFile);
    // "key=value" of each target refused by readSettings, and why cmcheck.ini could not be
    // read, if it could not.
    [[nodiscard]] const QStringList& refusedTargets() const { return m_refused; }

    [[nodiscard]] const QString& pagesDir() const { return m_pagesDir; }
    // A bundled page's target becomes a file address in pagesDir (its section kept); an
    // absolute address stays as it is.
    [[nodiscard]] QUrl resolve(QStringView target) const;
    [[nodiscard]] QUrl helpPage() const { return resolve(m_help); }
    [[nodiscard]] QUrl toolboxPage() const { return resolve(m_toolbox); }
    [[nodiscard]] QUrl community() const { return resolve(m_community); }
    // The side panel's link at that index of Address::LINKS.
    [[nodiscard]] QUrl link(std::size_t index) const;
    // The user's guide bundled with the program, whatever the settings say.
    [[nodiscard]] QUrl bundledGuide() const { return resolve(Address::HELP_PAGE); }

private:
    QString m_pagesDir;
    QString m_help = Address::HELP_PAGE.toString();
    QString m_toolbox = Address::TOOLBOX_PAGE.toString();
    QString m_community = Address::COMMUNITY.toString();
    // Targets set for the side panel's links; empty: the built-in one.
    std::array<QString, Address::LINKS.size()> m_links {};
    QStringList m_refused;
};

// Whether a phone could open the address: http or https.
[[nodiscard]] bool isNetworkAddress(const QUrl& address);

// Where the bundled pages are, given the program's directory: beside the program (the build
// tree, a portable copy) or in the data directory of an installed program.
struct PagesLocation {
    QString dir; // empty when neither holds them
    bool installed = false;
};

[[nodiscard]] PagesLocation findPages(const QString& programDir);

} // namespace cmcheck
