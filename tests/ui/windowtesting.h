#pragma once

#include "qstringprinter.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>
#include <ostream>

#include <gtest/gtest.h>

class QApplication;

namespace cmcheck::test {

// The one application of a window test, set up as the program sets it up, on the offscreen
// platform unless another is asked for. It ends after the last test.
QApplication& testApplication();

// The control of that name inside window; a failure of the test when there is none.
template <class Control = QWidget> Control* findControl(const QWidget& window, const QString& name)
{
    auto* found = window.findChild<Control*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// What a control shows as its caption: a button's, label's or box's text, a group's title;
// empty for any other control.
QString captionOf(const QWidget& control);

// Where a control is, relative to parent, one of the widgets it lies in.
QRect placeIn(const QWidget& control, const QWidget& parent);

// Expects the control in 宋体 at that pixel size and weight, its text in colour (empty: the
// application's default).
void expectSongTi(const QWidget& control, int pixelSize, bool bold, const std::optional<QColor>& colour);

} // namespace cmcheck::test
