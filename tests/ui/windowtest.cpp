/*
 * Drives the main window as an operator would, with clicks, committed text and scripted folder
 * answers, and checks how its controls look and where they lie. open() has to run first, because
 * the other non-static helpers work on the window it builds.
 */
#include "windowtest.h"

#include "eventually.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace cmcheck::test {

// Qt needs its application before the first widget; window is still empty at this point and is
// filled only by open().
WindowTest::WindowTest() { (void)testApplication(); }

void WindowTest::open(const WebContent& web)
{
    window.emplace(dialogs, desktop, dataDir.path(), web);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&*window));
}

void WindowTest::press(const QString& button)
{
    QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton);
}

void WindowTest::type(const QString& box, const QString& text)
{
    auto* edit = control<QLineEdit>(box);
    edit->setFocus();
    // The committed string replaces the selection, so the old contents go; without this the text
    // would be inserted at the cursor.
    edit->selectAll();
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(edit, &typed);
}

void WindowTest::scan(const QString& folder, int expectedRows)
{
    // The answer has to be waiting before the click, which is delivered before press() returns.
    dialogs.answerFolder(folder);
    press(QStringLiteral("按钮1"));
    EXPECT_EVENTUALLY_EQ_WITH_TIMEOUT(window->pictures().rowCount(), expectedRows, 10000);
}

QRect WindowTest::placeOf(const QString& name, const QString& parent) const
{
    const QWidget* found = control(name);
    const QWidget* relativeTo = parent.isEmpty() ? window->centralWidget() : control(parent);
    if (!found || !relativeTo)
        return {}; // control() has reported the missing one
    return placeIn(*found, *relativeTo);
}

void WindowTest::expectControl(const QString& name, const char* kind, const QString& caption,
    const QString& parent, const QRect& place) const
{
    const QWidget* found = control(name);
    if (!found)
        return; // control() has reported it
    EXPECT_TRUE(found->inherits(kind)) << found->metaObject()->className();
    EXPECT_EQ(captionOf(*found), caption);
    EXPECT_EQ(placeOf(name, parent), place);
}

JpegFixture WindowTest::jpeg(int width, int height, std::uint16_t dpi)
{
    JpegFixture fixture;
    fixture.width = width;
    fixture.height = height;
    fixture.xDensity = dpi;
    fixture.yDensity = dpi;
    return fixture;
}

} // namespace cmcheck::test
