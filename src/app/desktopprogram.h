#pragma once

#include "ui/desktopplatform.h"
#include "ui/mainwindow.h"
#include "ui/weblinks.h"
#include "ui/widgetdialogs.h"

#include <QString>

#include <memory>

class QApplication;

namespace cmcheck {

// The desktop program as cmcheck starts it: its application, then its window with the
// operator's real dialogs and desktop. main() and the start-up benchmark both start it here,
// so the benchmark measures what the operator waits for.
class DesktopProgram final {
public:
    // Before any window: prepares the process for the web view, then makes the application
    // and sets it up. argc must outlive the application.
    [[nodiscard]] static std::unique_ptr<QApplication> startApplication(int& argc, char* argv[]);

    // Builds the window and shows it. The bundled pages, and the data of a copy that is not
    // installed, are found from programDir, where the program lies.
    explicit DesktopProgram(const QString& programDir);

    [[nodiscard]] const MainWindow& window() const { return m_window; }

private:
    DesktopProgram(const QString& programDir, const PagesLocation& pages);

    WidgetDialogs m_dialogs;
    DesktopPlatform m_desktop;
    MainWindow m_window; // last: it goes before the dialogs and desktop it answers to
};

} // namespace cmcheck
