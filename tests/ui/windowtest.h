#pragma once

#include "jpegfixtures.h"
#include "recordingdesktop.h"
#include "scripteddialogs.h"
#include "ui/mainwindow.h"
#include "ui/webcontent.h"
#include "windowtesting.h"

#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <optional>

#include <gtest/gtest.h>

namespace cmcheck::test {

// The real window on the offscreen platform, over a data folder of its own, with a scripted
// operator. A fixture opens it once it has prepared what the window reads at start.
class WindowTest : public testing::Test {
public:
    WindowTest();

    // Opens the window over the data folder and waits until it is shown.
    void open(const WebContent& web = {});

    template <class Control = QWidget> Control* control(const QString& name) const
    {
        return findControl<Control>(*window, name);
    }

    // Clicks the button of that name.
    void press(const QString& button);
    // Types text over whatever the box holds, as an input method would (Chinese included).
    void type(const QString& box, const QString& text);
    // Picks folder in the scripted dialog, presses "选择文件夹" and waits for the rows.
    void scan(const QString& folder, int expectedRows);

    // Where the control of that name lies relative to the control named parent, or to the
    // window's inside when parent is empty; an empty rectangle, and a failure, when either is
    // missing.
    [[nodiscard]] QRect placeOf(const QString& name, const QString& parent) const;
    // Expects the control of that name to be of kind, to show caption and to lie at place (as
    // placeOf measures it).
    void expectControl(const QString& name, const char* kind, const QString& caption, const QString& parent,
        const QRect& place) const;

    // A picture of that size at dpi across and down.
    static JpegFixture jpeg(int width, int height, std::uint16_t dpi = 72);

    ScriptedDialogs dialogs;
    RecordingDesktop desktop;
    QTemporaryDir dataDir;
    QTemporaryDir pictures; // where a test writes the pictures it scans
    std::optional<MainWindow> window; // last: it goes before everything it was given
};

} // namespace cmcheck::test
