/*
 * Supplies the application that window tests share and the checks they make on single widgets.
 * testApplication() creates it on the first call and leaves its deletion to a GoogleTest
 * environment. The other functions only read a widget's caption, geometry, font or palette.
 */
#include "windowtesting.h"

#include "ui/appearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace cmcheck::test {

namespace {

    // Ends the application after the last test, while Qt is still whole; left to the end of
    // the process, its destruction would run after Qt's own globals are gone.
    class ApplicationEnvironment final : public testing::Environment {
    public:
        explicit ApplicationEnvironment(QApplication* application)
            : m_application(application)
        {
        }

        void TearDown() override { delete m_application; }

    private:
        QApplication* m_application;
    };

} // namespace

QApplication& testApplication()
{
    // QApplication keeps a reference to argc and needs argv for its whole life, so these are
    // static rather than plain locals.
    static int argc = 1;
    static char name[] = "cmcheck-test";
    static char* argv[] = { name, nullptr };
    static QApplication* const application = [] {
        // The platform is chosen while QApplication is constructed, so the variable must be set
        // before that.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* created = new QApplication(argc, argv);
        setUpApplication(*created);
        testing::AddGlobalTestEnvironment(new ApplicationEnvironment(created));
        return created;
    }();
    return *application;
}

QString captionOf(const QWidget& control)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(&control))
        return edit->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(&control))
        return group->title();
    return {};
}

QRect placeIn(const QWidget& control, const QWidget& parent)
{
    // mapTo() adds up the offsets on the way: a control at (10, 5) in a group at (20, 30) of
    // parent gives (30, 35).
    return { control.mapTo(&parent, QPoint(0, 0)), control.size() };
}

void expectSongTi(const QWidget& control, int pixelSize, bool bold, const std::optional<QColor>& colour)
{
    EXPECT_EQ(control.font().family(), "宋体");
    // pixelSize() is -1 for a font sized in points, so such a font fails here.
    EXPECT_EQ(control.font().pixelSize(), pixelSize);
    EXPECT_EQ(control.font().bold(), bold);
    EXPECT_EQ(control.palette().color(QPalette::WindowText),
        colour.value_or(QApplication::palette().color(QPalette::WindowText)));
}

} // namespace cmcheck::test
