/*
 * Tests the side panel of the main window, from its layout and links to the help menu, QR code and
 * web view, and then the addresses and bundled pages these lead to. Window opens the real window
 * with a RecordingViewFactory, which notes start pages instead of loading them, while desktop and
 * dialogs record opened addresses and messages. A test acts on a control and compares those
 * records, in some cases also state() before and after. The remaining tests need no window: they
 * resolve targets, look for the pages folder and read the HTML itself.
 */
#include "casename.h"
#include "debiantools.h"
#include "ui/mainwindow.h"
#include "ui/qrcode.h"
#include "ui/tabcontrol.h"
#include "ui/webcontent.h"
#include "windowtest.h"
#include "windowtesting.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include <gtest/gtest.h>

// Lets GoogleTest print addresses readably in failure messages.
inline void PrintTo(const QUrl& url, std::ostream* os) { *os << url.toString().toStdString(); }

namespace cmcheck::test {
namespace {

    const QString PAGES_DIR = QStringLiteral(CMCHECK_PAGES_DIR);

    // A web view factory that makes a plain widget and records what it was asked for.
    struct RecordingViewFactory {
        // Gains one entry for each view made, in order, so its length also tells how many views
        // there have been.
        QList<QUrl> startPages;

        // The returned function writes to this object through this, so the object must outlive any
        // window that holds the function.
        WebViewFactory factory()
        {
            return [this](QWidget* parent, const QUrl& startPage) {
                startPages << startPage;
                return new QWidget(parent);
            };
        }
    };

    // The real window, shown offscreen, with the bundled pages and a recording web view.
    class Window : public WindowTest {
    protected:
        // Members are initialised before the constructor's body runs, so links and views are ready
        // here although they are declared at the end of the class.
        Window() { open(WebContent { links, views.factory() }); }
        // A derived class's members are destroyed before those of its base. Left to the base
        // class, the window would still hold a factory that points to a views already gone.
        ~Window() override { window.reset(); } // before the view factory it was given

        // Starts the window again over a cmcheck.ini that holds settings.
        void restartWithSettings(const QByteArray& settings)
        {
            // The old window is closed before the file is written, and the new one opened after
            // it, so the settings are in place when the new window starts. The records in views
            // are not cleared and carry over the restart.
            window.reset();
            QFile file(dataDir.filePath(QStringLiteral("cmcheck.ini")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(settings);
            file.close();
            open(WebContent { links, views.factory() });
        }

        TabControl* tabs() const { return control<TabControl>(QStringLiteral("高级选择夹1")); }

        // What the operator could have entered: a listed picture, a text in every box.
        void fillTheWindow()
        {
            const int row = window->pictures().appendRow();
            window->pictures().setCell(row, 0, QStringLiteral("a.jpg"));
            // Each box gets its own object name as text, so one that is cleared or overwritten
            // later shows up in state().
            for (QLineEdit* box : window->findChildren<QLineEdit*>())
                box->setText(box->objectName());
        }

        // Everything a link or menu item must leave as it was: every list, box, label, the
        // page in front and the data files.
        QStringList state() const
        {
            // Each entry carries the name of its control or file, so a failed comparison shows
            // what has changed and not merely that something has.
            QStringList seen;
            for (const QLineEdit* box : window->findChildren<QLineEdit*>())
                seen << box->objectName() + '=' + box->text();
            for (const QLabel* label : window->findChildren<QLabel*>())
                seen << label->objectName() + '=' + label->text();
            for (const QAbstractItemView* list : window->findChildren<QAbstractItemView*>()) {
                const QAbstractItemModel* model = list->model();
                // A view can be without a model, in which case model is null and the loop ends
                // before its first step.
                for (int row = 0; model && row < model->rowCount(); ++row)
                    for (int column = 0; column < model->columnCount(); ++column)
                        seen << list->objectName() + ':' + model->index(row, column).data().toString();
            }
            seen << QString::number(tabs()->currentIndex());
            QDirIterator files(dataDir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                QFile file(files.next());
                // The ASSERT_ macros return without a value, so they cannot be used in a function
                // that returns one; EXPECT_ records the failure and goes on.
                EXPECT_TRUE(file.open(QIODevice::ReadOnly));
                // A hash stands for the content, which keeps failure messages short while a change
                // to a single byte still shows.
                seen << file.fileName() + '#'
                        + QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
            }
            return seen;
        }

        // Looks the control up in the built-in table and resolves its target with a fresh
        // WebLinks, so the result is the built-in address even when the test has restarted the
        // window with other settings. An unknown name fails the test and gives an empty address.
        static QUrl linkAddress(QStringView control)
        {
            for (const Address::Link& link : Address::LINKS) {
                if (link.control == control)
                    return WebLinks(PAGES_DIR).resolve(link.target);
            }
            ADD_FAILURE() << "no address for " << control.toString().toStdString();
            return {};
        }

        WebLinks links { PAGES_DIR };
        RecordingViewFactory views;
    };

    // ---- Layout ---------------------------------------------------------------------------

    struct PanelControlCase {
        std::string name;
        const char* object; // the control's object name
        // The class name, with its namespace for the project's own classes, as in
        // cmcheck::LinkLabel.
        const char* kind;
        QString caption;
        QString parent; // the control its position is relative to; empty: the window's area
        QRect geometry;
        int pixelSize;
        bool bold;
        std::optional<QColor> colour; // empty: the default
    };
    CMCHECK_PRINT_AS_NAME(PanelControlCase)

    class PanelControl : public Window, public testing::WithParamInterface<PanelControlCase> { };

    TEST_P(PanelControl, hasItsKindCaptionPlaceFontAndColour)
    {
        const PanelControlCase& c = GetParam();
        expectControl(c.object, c.kind, c.caption, c.parent, c.geometry);
        const QWidget* found = control(c.object);
        // Stops here if the control is missing, because the next line dereferences the pointer.
        ASSERT_NE(found, nullptr);
        expectSongTi(*found, c.pixelSize, c.bold, c.colour);
    }

    const QColor BLUE(0, 0, 255);
    const QColor RED(255, 0, 0);
    const QString PANEL = QStringLiteral("分组框8");

    // The nine links start 23 pixels apart, from 18 to 202, but are 24 high, so neighbouring
    // rectangles share a row of pixels. Matching geometry therefore does not prove that the texts
    // keep apart; the drawn panel is checked for that below.
    INSTANTIATE_TEST_SUITE_P(SidePanel, PanelControl,
        testing::Values(PanelControlCase { "panel_on_the_window", "分组框8", "QGroupBox", "广告位置", "",
                            { 610, 1, 110, 439 }, 12, false, std::nullopt },
            PanelControlCase { "templates_link", "超级链接框7", "cmcheck::LinkLabel", "查看最新影楼模版",
                PANEL, { 6, 18, 100, 24 }, 12, false, BLUE },
            PanelControlCase { "photoshop_link", "超级链接框2", "cmcheck::LinkLabel", "PS最新版本/安装",
                PANEL, { 6, 41, 100, 24 }, 12, false, BLUE },
            PanelControlCase { "poses_link", "超级链接框3", "cmcheck::LinkLabel", "查看拍照姿势样片", PANEL,
                { 6, 64, 100, 24 }, 12, false, BLUE },
            PanelControlCase { "cutout_link_in_magenta_bold", "超级链接框4", "cmcheck::LinkLabel",
                "影楼专用自动抠图软件    及教程", PANEL, { 6, 87, 100, 24 }, 12, true, QColor(255, 0, 255) },
            PanelControlCase { "lightroom_link", "超级链接框5", "cmcheck::LinkLabel", "LR最新版本/安装",
                PANEL, { 6, 110, 100, 24 }, 12, false, BLUE },
            PanelControlCase { "side_jobs_link", "超级链接框8", "cmcheck::LinkLabel", "有时间去接些私活",
                PANEL, { 6, 133, 100, 24 }, 12, false, BLUE },
            PanelControlCase { "children_link", "超级链接框9", "cmcheck::LinkLabel", "儿童设计师专栏", PANEL,
                { 6, 156, 100, 24 }, 12, false, BLUE },
            PanelControlCase { "wedding_link", "超级链接框6", "cmcheck::LinkLabel", "婚纱设计师专栏", PANEL,
                { 6, 179, 100, 24 }, 12, false, BLUE },
            PanelControlCase { "frames_link", "超级链接框10", "cmcheck::LinkLabel", "摆台相框厂家直销", PANEL,
                { 6, 202, 100, 24 }, 12, false, BLUE },
            // Without a network address for the community, a hint in place of the QR code.
            PanelControlCase { "qr_code_box", "图片框1", "QLabel", "请在 cmcheck.ini 中填写社群地址", PANEL,
                { 4, 231, 100, 100 }, 12, false, std::nullopt },
            PanelControlCase { "group_label_in_red", "透明标签20", "QLabel",
                "扫描二维码\n\n加入设计师接单群\n\n", PANEL, { 8, 332, 94, 39 }, 11, false, RED },
            PanelControlCase { "advert_label_in_red", "透明标签19", "QLabel",
                "广告位置招租：\n\n联系方式见使用教程\n\n承接软件定制\n\n", PANEL, { 9, 376, 101, 66 }, 11,
                false, RED }),
        caseName<PanelControlCase>);

    // Drawn as the operator sees it: every coloured text of the panel (the blue and magenta
    // links, the red labels) lies below the frame's top line and above its bottom line, with
    // at least one empty row of pixels between it and the line or the text next to it.
    TEST_F(Window, sidePanelTextsClearTheFrameAndEachOther)
    {
        auto* panel = control<QGroupBox>(PANEL);
        ASSERT_NE(panel, nullptr);
        const QImage drawn = panel->grab().toImage();
        // Right of the links and left of the frame's right edge only the frame lines cross.
        const int lineColumn = drawn.width() - 3;
        // The corner pixel serves as background: it lies above the frame's top line, which a group
        // box draws lower down, beside its title.
        const QRgb background = drawn.pixel(lineColumn, 0);
        // Adds up the differences of the three channels and ignores small ones. A grey 5 lighter
        // in each channel gives 15 and counts as background; one 20 darker gives 60 and counts as
        // a line.
        const auto differs = [&](int x, int y) {
            const QColor a(drawn.pixel(x, y));
            const QColor b(background);
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
                + std::abs(a.blue() - b.blue())
                > 30;
        };
        // The first row from the top that differs is the frame's top line. If there is none,
        // frameTop ends at the image's height and the limit of 30 below fails.
        int frameTop = 0;
        while (frameTop < drawn.height() && !differs(lineColumn, frameTop))
            ++frameTop;
        // The same search from the bottom up. Stopping at frameTop keeps it inside the image.
        int frameBottom = drawn.height() - 1;
        while (frameBottom > frameTop && !differs(lineColumn, frameBottom))
            --frameBottom;
        // Makes sure that the rows found are the frame's lines near the two edges and not
        // something drawn in the middle; the counts below would mean nothing otherwise.
        ASSERT_LT(frameTop, 30);
        ASSERT_GT(frameBottom, drawn.height() - 10);

        // Tells coloured text from black, white and grey by the gap between the strongest and the
        // weakest channel: pure blue gives 255, any grey gives 0. The black title, the black hint
        // and grey frame lines therefore do not count. The scan starts at column 3 to pass the
        // frame's left side.
        const auto inkInRow = [&](int y) {
            for (int x = 3; x < lineColumn; ++x) {
                const QColor c(drawn.pixel(x, y));
                const int spread
                    = std::max({ c.red(), c.green(), c.blue() }) - std::min({ c.red(), c.green(), c.blue() });
                if (spread > 60)
                    return true;
            }
            return false;
        };
        QList<std::pair<int, int>> bands; // first and last row of each stretch of coloured rows
        for (int y = frameTop; y <= frameBottom; ++y) {
            if (!inkInRow(y))
                continue;
            // A row directly below the last band extends it, and a gap of even one row starts a
            // new band. Coloured rows 20, 21, 22 and 24 give (20, 22) and (24, 24). Texts that
            // touch merge into one band and lower the count.
            if (!bands.isEmpty() && bands.last().second == y - 1)
                bands.last().second = y;
            else
                bands.append({ y, y });
        }
        // Nine links, the cutout link on two lines, then five lines of red text.
        ASSERT_EQ(bands.size(), 15) << "texts touch: " << bands.size() << " bands";
        // With the line at row 10 the first text may start at row 12 at the earliest, which leaves
        // row 11 empty. The bottom is checked the same way.
        EXPECT_GT(bands.first().first, frameTop + 1);
        EXPECT_LT(bands.last().second, frameBottom - 1);
    }

    struct PageCase {
        std::string name;
        int index;
    };
    CMCHECK_PRINT_AS_NAME(PageCase)

    class EveryPage : public Window, public testing::WithParamInterface<PageCase> { };

    TEST_P(EveryPage, keepsTheSidePanelInViewBesideIt)
    {
        tabs()->setCurrentIndex(GetParam().index);
        // Lets the page change finish its pending layout and show events before visibility and
        // positions are read.
        QApplication::processEvents();
        for (const Address::Link& link : Address::LINKS) {
            const QWidget* shown = control(link.control.toString());
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(shown->isVisible());
            // Nothing of the page lies over it.
            const QPoint centre = shown->mapTo(&*window, shown->rect().center());
            // childAt gives the topmost visible child at a point in the window's coordinates,
            // hence the mapping above. A page widget reaching over the panel would be returned in
            // place of the link.
            EXPECT_EQ(window->childAt(centre), shown) << link.control.toString().toStdString();
        }
        EXPECT_TRUE(control(QStringLiteral("图片框1"))->isVisible());
    }

    // Showing page 3 also makes the web view, so the toolbox case covers that widget too.
    INSTANTIATE_TEST_SUITE_P(SidePanel, EveryPage,
        testing::Values(PageCase { "check", 0 }, PageCase { "sort", 1 }, PageCase { "sizes", 2 },
            PageCase { "toolbox", 3 }),
        caseName<PageCase>);

    // ---- Links and menu -------------------------------------------------------------------

    struct LinkCase {
        std::string name;
        const char* object; // the control's object name
    };
    CMCHECK_PRINT_AS_NAME(LinkCase)

    class Link : public Window, public testing::WithParamInterface<LinkCase> { };

    TEST_P(Link, opensItsAddressInTheBrowserAndChangesNothingElse)
    {
        // The window is filled before the snapshot; in an empty one, a link that cleared something
        // would go unnoticed.
        fillTheWindow();
        const QStringList before = state();

        QTest::mouseClick(control(GetParam().object), Qt::LeftButton);

        // Comparing whole lists also fails when the address is opened twice or another one is
        // opened as well.
        EXPECT_EQ(desktop.opened(), QList<QUrl> { linkAddress(QString::fromUtf8(GetParam().object)) });
        EXPECT_TRUE(desktop.revealed().isEmpty());
        EXPECT_TRUE(dialogs.messages().isEmpty());
        EXPECT_EQ(state(), before);
    }

    INSTANTIATE_TEST_SUITE_P(SidePanel, Link,
        testing::Values(LinkCase { "templates", "超级链接框7" }, LinkCase { "photoshop", "超级链接框2" },
            LinkCase { "poses", "超级链接框3" }, LinkCase { "cutout", "超级链接框4" },
            LinkCase { "lightroom", "超级链接框5" }, LinkCase { "side_jobs", "超级链接框8" },
            LinkCase { "children", "超级链接框9" }, LinkCase { "wedding", "超级链接框6" },
            LinkCase { "frames", "超级链接框10" }),
        caseName<LinkCase>);

    TEST_F(Window, aLinkAnswersTheKeyboardAndAClickThatEndsElsewhereOpensNothing)
    {
        auto* link = control(QStringLiteral("超级链接框3"));
        QTest::mousePress(link, Qt::LeftButton);
        // The point (-5, -5) is relative to the link and lies outside it, so the press is
        // abandoned and does not become a click.
        QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(-5, -5));
        EXPECT_TRUE(desktop.opened().isEmpty());

        link->setFocus();
        QTest::keyClick(link, Qt::Key_Space);
        // The single entry comes from the space key. It also shows that the abandoned click has
        // not opened anything in the meantime.
        EXPECT_EQ(desktop.opened(), QList<QUrl> { linkAddress(u"超级链接框3") });
    }

    struct MenuCase {
        std::string name;
        // A pointer to member, because the cases are built without a window; it is applied to the
        // form of the window each test opens.
        QAction* MainWindowForm::*item;
    };
    CMCHECK_PRINT_AS_NAME(MenuCase)

    class MenuItem : public Window, public testing::WithParamInterface<MenuCase> { };

    TEST_P(MenuItem, opensTheUsersGuideAndChangesNothingElse)
    {
        fillTheWindow();
        const QStringList before = state();

        (window->form().*GetParam().item)->trigger();

        const QUrl guide = QUrl::fromLocalFile(QDir(PAGES_DIR).absoluteFilePath("guide.html"));
        EXPECT_EQ(desktop.opened(), QList<QUrl> { guide });
        EXPECT_EQ(state(), before);
    }

    INSTANTIATE_TEST_SUITE_P(HelpMenu, MenuItem,
        testing::Values(MenuCase { "tutorial", &MainWindowForm::tutorialAction },
            MenuCase { "check_for_updates", &MainWindowForm::checkUpdateAction }),
        caseName<MenuCase>);

    // ---- QR code and web view ---------------------------------------------------------------

    // zbarimg (zbar-tools) reads the code as a phone would.
    QString decodeQrCode(const QPixmap& picture)
    {
        const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        if (zbar.isEmpty()) {
            ADD_FAILURE() << "zbarimg is missing: scripts/install-deps.sh installs zbar-tools";
            return {};
        }
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("code.png"));
        EXPECT_TRUE(picture.save(file));
        QProcess reader;
        // With --raw the output is the code's content alone, without the symbol type in front of
        // it.
        reader.start(zbar, { QStringLiteral("--quiet"), QStringLiteral("--raw"), file });
        // Gives up after 30 seconds. The result is also false when the program could not be
        // started.
        EXPECT_TRUE(reader.waitForFinished(30000));
        // The program ends its output with a line break, which would spoil the comparison if it
        // were kept.
        return QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
    }

    // What 图片框1 shows for the community address that cmcheck.ini gives (none: no file).
    struct CommunityCase {
        std::string label;
        QByteArray settings;
        QString code; // what a phone reads from the QR code; empty: no code, the hint instead
    };

    class Community : public Window, public testing::WithParamInterface<CommunityCase> { };

    TEST_P(Community, showsAQrCodeOnlyForANetworkAddress)
    {
        const CommunityCase& c = GetParam();
        // A default QByteArray() is null and means that no file is written. An empty but non-null
        // value would restart the window over an empty file, which is a different case.
        if (!c.settings.isNull())
            restartWithSettings(c.settings);
        const auto* box = control<QLabel>(QStringLiteral("图片框1"));
        ASSERT_NE(box, nullptr);
        if (c.code.isEmpty()) {
            EXPECT_TRUE(box->pixmap().isNull());
            EXPECT_EQ(box->text(), "请在 cmcheck.ini 中填写社群地址");
            EXPECT_TRUE(box->wordWrap());
            return;
        }
        const QPixmap code = box->pixmap();
        ASSERT_FALSE(code.isNull());
        EXPECT_LE(code.width(), 100);
        EXPECT_LE(code.height(), 100);
        // The checks above need no outside program, so they stand before the point where the test
        // may be skipped.
        CMCHECK_SKIP_WITHOUT_DEBIAN_TOOLS();
        EXPECT_EQ(decodeQrCode(code), c.code);
    }

    // A code is expected for http and https alone. A bundled page, a local file, another scheme
    // and an empty value all give the hint, and so does the right key under the wrong group.
    INSTANTIATE_TEST_SUITE_P(SidePanel, Community,
        testing::Values(CommunityCase { "no_settings_file_the_bundled_guide", QByteArray(), "" },
            CommunityCase { "https_address", "[links]\ncommunity=https://studio.example/join?g=7\n",
                "https://studio.example/join?g=7" },
            CommunityCase { "http_address", "[links]\ncommunity=http://studio.example/qun\n",
                "http://studio.example/qun" },
            CommunityCase { "bundled_page", "[links]\ncommunity=guide.html#community\n", "" },
            CommunityCase { "file_on_this_computer", "[links]\ncommunity=file:///srv/join.html\n", "" },
            CommunityCase { "other_scheme", "[links]\ncommunity=ftp://studio.example/join\n", "" },
            CommunityCase { "empty_value", "[links]\ncommunity=\n", "" },
            CommunityCase { "another_group_only", "[window]\ncommunity=https://studio.example/\n", "" }),
        [](const testing::TestParamInfo<CommunityCase>& row) { return row.param.label; });

    TEST_F(Window, addressesComeFromTheSettingsFileWhereItSetsThem)
    {
        restartWithSettings("[links]\n"
                            "community=https://studio.example/qun\n"
                            "help=https://studio.example/help\n"
                            "toolbox=toolbox.html#sizes\n"
                            "link3=https://studio.example/poses\n"
                            "link9=\n");
        // The opened addresses are recorded in click order, so the expected list below reads 3, 8,
        // 2, 10 and then the menu item.
        for (const char* link : { "超级链接框3", "超级链接框8", "超级链接框2", "超级链接框10" })
            QTest::mouseClick(control(QString::fromUtf8(link)), Qt::LeftButton);
        window->form().tutorialAction->trigger();
        // The first showing of page 3 makes the web view, which is what puts the toolbox address
        // into startPages.
        tabs()->setCurrentIndex(3);

        const QUrl guide = QUrl::fromLocalFile(QDir(PAGES_DIR).absoluteFilePath("guide.html"));
        EXPECT_EQ(desktop.opened(),
            QList<QUrl>({ QUrl("https://studio.example/poses"),
                // The side jobs link follows the community address.
                QUrl("https://studio.example/qun"),
                // Links the file does not set, or sets empty, keep their own.
                guide, linkAddress(u"超级链接框10"), QUrl("https://studio.example/help") }));
        QUrl sizes = QUrl::fromLocalFile(QDir(PAGES_DIR).absoluteFilePath("toolbox.html"));
        // The fragment is set separately because fromLocalFile would take a # as part of the file
        // name.
        sizes.setFragment("sizes");
        EXPECT_EQ(views.startPages, QList<QUrl> { sizes });
        EXPECT_TRUE(dialogs.messages().isEmpty());
    }

    TEST_F(Window, aLinkWithoutABrowserSaysSoWithItsAddress)
    {
        desktop.fail = true;
        QTest::mouseClick(control(QStringLiteral("超级链接框7")), Qt::LeftButton);

        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(dialogs.messages()[0], "无法打开网址：" + linkAddress(u"超级链接框7").toDisplayString());
        EXPECT_EQ(dialogs.messageKinds()[0], MessageKind::Warning);
        // For an ordinary link the warning is the whole answer: no view is made and the page in
        // front stays. The help items in the next test behave differently.
        EXPECT_TRUE(views.startPages.isEmpty());
        EXPECT_EQ(tabs()->currentIndex(), 0);
    }

    TEST_F(Window, helpWithoutABrowserShowsTheBundledGuideOnTheToolboxPage)
    {
        restartWithSettings("[links]\nhelp=https://studio.example/help\n");
        desktop.fail = true;
        // Stays -1 if no message is shown, so the check for 0 also proves that the callback ran.
        int pageWhileMessageShown = -1;
        dialogs.whileMessageShown([&](const QString&) { pageWhileMessageShown = tabs()->currentIndex(); });

        window->form().checkUpdateAction->trigger();

        EXPECT_EQ(dialogs.messages(), QStringList { "无法打开网址：https://studio.example/help" });
        // The message comes up while the first page is still in front; the change to the toolbox
        // page follows it.
        EXPECT_EQ(pageWhileMessageShown, 0);
        EXPECT_EQ(tabs()->currentIndex(), 3);
        const QUrl guide = QUrl::fromLocalFile(QDir(PAGES_DIR).absoluteFilePath("guide.html"));
        // One entry, the guide: the view is made on it directly and does not load the toolbox page
        // first.
        EXPECT_EQ(views.startPages, QList<QUrl> { guide });
        EXPECT_TRUE(control(QStringLiteral("超文本浏览框1"))->isVisible());

        // Once the view exists, asking again makes it afresh on the guide.
        tabs()->setCurrentIndex(0);
        // desktop.fail is still set, so this request falls back to the bundled guide as well.
        window->form().tutorialAction->trigger();
        EXPECT_EQ(views.startPages, QList<QUrl>({ guide, guide }));
        // Two views have been made by now, yet one is found, so the first must be gone by the time
        // trigger() returns.
        EXPECT_EQ(window->findChildren<QWidget*>(QStringLiteral("超文本浏览框1")).size(), 1);
    }

    TEST(QrCode, textBeyondTheLargestCodeGivesNoPicture)
    {
        // The largest QR code holds 2953 bytes, so 3000 cannot fit.
        EXPECT_TRUE(qrCodePicture(QByteArray(3000, 'a'), 100).isNull());
        EXPECT_TRUE(qrCodePicture(QByteArray(), 100).isNull());
    }

    TEST_F(Window, webViewIsMadeOnceWhenItsPageIsFirstShown)
    {
        const auto* group = control<QGroupBox>(QStringLiteral("分组框7"));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(placeIn(*group, *tabs()), QRect(4, 27, 596, 410));
        EXPECT_TRUE(views.startPages.isEmpty());
        // Neither a start page nor the widget exists while the first page is in front.
        EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("超文本浏览框1")), nullptr);

        tabs()->setCurrentIndex(3);
        tabs()->setCurrentIndex(0);
        // Going back to the page a second time must reuse the view; a second one would add another
        // entry to startPages.
        tabs()->setCurrentIndex(3);

        EXPECT_EQ(views.startPages, QList<QUrl> { links.toolboxPage() });
        EXPECT_EQ(links.toolboxPage(), QUrl::fromLocalFile(QDir(PAGES_DIR).absoluteFilePath("toolbox.html")));
        const auto* view = control(QStringLiteral("超文本浏览框1"));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->parentWidget(), group);
        EXPECT_EQ(view->geometry(), QRect(1, 7, 591, 397));
        EXPECT_TRUE(view->isVisible());
    }

    TEST(TextBrowserView, showsTheToolboxPageWithoutItsScript)
    {
        (void)testApplication();
        QWidget parent;
        QWidget* view = makeTextBrowserView(&parent, WebLinks(PAGES_DIR).toolboxPage());
        // qobject_cast gives null for any other kind of widget, which the next line turns into a
        // failure.
        auto* browser = qobject_cast<QTextBrowser*>(view);
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->documentTitle(), "设计师工具箱");
        const QString shown = browser->toPlainText();
        EXPECT_TRUE(shown.contains("1200 × 1800"));
        // The word would appear if the page's script were shown as text.
        EXPECT_FALSE(shown.contains("function")) << shown.toStdString();
    }

    // ---- Addresses ----------------------------------------------------------------------------

    struct ResolveCase {
        std::string name;
        QString target;
        QString file; // relative to the pages directory; empty: the target stands as it is
        QString fragment;
    };
    CMCHECK_PRINT_AS_NAME(ResolveCase)

    class Resolve : public testing::TestWithParam<ResolveCase> { };

    TEST_P(Resolve, givesTheAddressOfTheTarget)
    {
        const ResolveCase& c = GetParam();
        // The space in the folder's name shows up faulty percent-encoding. The folder is not
        // created, so resolving must work without it.
        const QString dir = QStringLiteral("/srv/studio pages");
        const QUrl resolved = WebLinks(dir).resolve(c.target);
        if (c.file.isEmpty()) {
            // A full web address is compared whole, its fragment included.
            EXPECT_EQ(resolved, QUrl(c.target));
            return;
        }
        EXPECT_TRUE(resolved.isLocalFile());
        EXPECT_EQ(resolved.toLocalFile(), QDir(dir).absoluteFilePath(c.file));
        EXPECT_EQ(resolved.fragment(), c.fragment);
    }

    INSTANTIATE_TEST_SUITE_P(WebLinks, Resolve,
        testing::Values(ResolveCase { "bundled_page", "guide.html", "guide.html", "" },
            ResolveCase { "section_of_a_bundled_page", "toolbox.html#sizes", "toolbox.html", "sizes" },
            ResolveCase { "studio_web_address", "https://studio.example/group#join", "", "" }),
        caseName<ResolveCase>);

    struct PagesCase {
        std::string name;
        QString pagesAt; // relative to a folder that holds bin/; empty: nowhere
        bool installed;
    };
    CMCHECK_PRINT_AS_NAME(PagesCase)

    class FindPages : public testing::TestWithParam<PagesCase> { };

    TEST_P(FindPages, looksBesideTheProgramThenWhereItIsInstalled)
    {
        const PagesCase& c = GetParam();
        QTemporaryDir root;
        const QDir top(root.path());
        ASSERT_TRUE(top.mkpath("bin"));
        if (!c.pagesAt.isEmpty()) {
            ASSERT_TRUE(top.mkpath(c.pagesAt));
            // The guide alone is copied, so its presence has to be enough for a folder to be
            // recognised.
            ASSERT_TRUE(
                QFile::copy(QDir(PAGES_DIR).filePath("guide.html"), top.filePath(c.pagesAt + "/guide.html")));
        }
        const PagesLocation found = findPages(top.filePath("bin"));
        // The installed folder lies beside bin, not in it: for root/bin it is
        // root/share/cmcheck/pages. The expected path is cleaned, so a result that still contains
        // bin/.. would not match. Without pages the directory is empty.
        EXPECT_EQ(found.dir, c.pagesAt.isEmpty() ? QString() : QDir::cleanPath(top.filePath(c.pagesAt)));
        EXPECT_EQ(found.installed, c.installed);
    }

    INSTANTIATE_TEST_SUITE_P(WebLinks, FindPages,
        testing::Values(PagesCase { "beside_the_program", "bin/pages", false },
            PagesCase { "installed_in_the_data_directory", "share/cmcheck/pages", true },
            PagesCase { "nowhere", "", false }),
        caseName<PagesCase>);

    // ---- Bundled pages ------------------------------------------------------------------------

    QString readPage(const QString& name)
    {
        // A page that cannot be opened fails the test and reads as empty text.
        QFile file(QDir(PAGES_DIR).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return QString::fromUtf8(file.readAll());
    }

    // Lists the ids in the order they appear and keeps repeated ones, which the check for
    // duplicates further down depends on.
    QStringList sectionsOf(const QString& page)
    {
        QStringList ids;
        static const QRegularExpression id(QString::fromUtf8(R"re(\bid="([^"]+)")re"));
        for (const QRegularExpressionMatch& match : id.globalMatch(page))
            ids << match.captured(1);
        return ids;
    }

    // Where target leads from a bundled page: "" when it is there, else what is missing.
    QString missingTarget(const QString& from, const QString& target)
    {
        const QUrl url(target);
        // A relative URL is one without a scheme, so http, https and file addresses all end here.
        if (!url.isRelative())
            return QStringLiteral("an address outside the bundled pages: ") + target;
        // A bare "#sizes" has an empty path and means the page it stands on. When from is empty
        // too, the path names the pages folder itself, which is not a file, so a target from the
        // address table must name its page.
        const QString file = url.path().isEmpty() ? from : url.path();
        if (!QFileInfo(QDir(PAGES_DIR).filePath(file)).isFile())
            return QStringLiteral("no page ") + file;
        if (url.hasFragment() && !sectionsOf(readPage(file)).contains(url.fragment()))
            return QStringLiteral("no section ") + target;
        return {};
    }

    TEST(BundledPages, everyAddressOfTheTableLeadsToAPageAndSection)
    {
        QStringList targets { Address::HELP_PAGE.toString(), Address::TOOLBOX_PAGE.toString(),
            Address::COMMUNITY.toString() };
        for (const Address::Link& link : Address::LINKS)
            targets << link.target.toString();
        for (const QString& target : targets)
            EXPECT_EQ(missingTarget(QString(), target), QString()) << target.toStdString();
    }

    TEST(BundledPages, everyLinkInsideThePagesResolves)
    {
        // The group around href and src does not capture, so captured(1) is the address. Empty
        // quotes match as well and count as a link to the page itself.
        static const QRegularExpression reference(QString::fromUtf8(R"re(\b(?:href|src)="([^"]*)")re"));
        for (const QString& page : { QStringLiteral("guide.html"), QStringLiteral("toolbox.html") }) {
            const QString text = readPage(page);
            const QStringList ids = sectionsOf(text);
            // A set drops repeated ids, so the two sizes agree exactly when each id occurs once.
            EXPECT_EQ(ids.size(), QSet<QString>(ids.begin(), ids.end()).size())
                << "repeated id in " << page.toStdString();
            for (const QRegularExpressionMatch& match : reference.globalMatch(text))
                EXPECT_EQ(missingTarget(page, match.captured(1)), QString()) << page.toStdString();
        }
    }

    // The reference table of print sizes, recomputed from each row's own definition in inches
    // or centimetres: 2.54 cm to the inch, pixels rounded to whole ones.
    TEST(BundledPages, printSizeReferenceAgreesWithItsOwnDefinitions)
    {
        const QString page = readPage(QStringLiteral("toolbox.html"));
        // Captures the unit, the two defining numbers and then four cells: inches, centimetres,
        // pixels at 300 and pixels at 254 to the inch. The name cell is matched but not captured.
        // A row has to follow this layout to the letter to be compared.
        static const QRegularExpression row(QString::fromUtf8(
            R"re(<tr data-(inches|cm)="([\d.]+) ([\d.]+)"><td>[^<]+</td><td>([^<]+)</td><td>([^<]+)</td><td>([^<]+)</td><td>([^<]+)</td></tr>)re"));
        // Rounds to hundredths and drops trailing zeros: 10.00 becomes 10, 8.50 becomes 8.5 and
        // 10.16 stays. The two fixed decimals matter, because a bare 10 would lose its own zero
        // and become 1.
        const auto text = [](double value) {
            return QString::number(std::round(value * 100) / 100, 'f', 2)
                .remove(QRegularExpression("\\.?0+$"));
        };
        // Takes the number format as a function, so lengths and pixel counts are joined in the
        // same way.
        const auto pair = [](double a, double b, const std::function<QString(double)>& shown) {
            return shown(a) + " × " + shown(b);
        };
        int rows = 0;
        for (const QRegularExpressionMatch& match : row.globalMatch(page)) {
            ++rows;
            // Brings both units to inches. A row defined as 10.16 by 15.24 cm becomes 4 × 6
            // inches, hence 1200 × 1800 pixels at 300 to the inch and 1016 × 1524 at 254.
            const double factor = match.captured(1) == "inches" ? 1.0 : 1.0 / 2.54;
            const double w = match.captured(2).toDouble() * factor;
            const double h = match.captured(3).toDouble() * factor;
            const auto pixels = [](double dpi) {
                return [dpi](double inches) { return QString::number(std::llround(inches * dpi)); };
            };
            EXPECT_EQ(match.captured(4), pair(w, h, text)) << match.captured(0).toStdString();
            EXPECT_EQ(match.captured(5), pair(w * 2.54, h * 2.54, text)) << match.captured(0).toStdString();
            EXPECT_EQ(match.captured(6), pair(w, h, pixels(300))) << match.captured(0).toStdString();
            // 254 pixels to the inch is exactly 100 to the centimetre.
            EXPECT_EQ(match.captured(7), pair(w, h, pixels(254))) << match.captured(0).toStdString();
        }
        // If the pattern matched no row, the loop would check nothing and the test would pass; the
        // count prevents that.
        EXPECT_GT(rows, 0);
    }

} // namespace
} // namespace cmcheck::test
