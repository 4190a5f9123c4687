#include "desktopprogram.h"

#include "catalogue/threadusage.h"
#include "data/datadirectory.h"
#include "ui/appearance.h"
#include "ui/desktopwebview.h"
#include "ui/toolboxpage.h"
#include "ui/webcontent.h"

#include <QApplication>

namespace cmcheck {

std::unique_ptr<QApplication> DesktopProgram::startApplication(int& argc, char* argv[])
{
    limitAllocatorArenas();
    prepareWebViewProcess();
    auto application = std::make_unique<QApplication>(argc, argv);
    // Names the per-user data directory, shared with cmcheck-cli.
    QCoreApplication::setApplicationName(QStringLiteral("cmcheck"));
    setUpApplication(*application);
    return application;
}

DesktopProgram::DesktopProgram(const QString& programDir)
    : DesktopProgram(programDir, findPages(programDir))
{
}

// An installed program keeps its data per user, also where it could write beside itself.
DesktopProgram::DesktopProgram(const QString& programDir, const PagesLocation& pages)
    : m_window(m_dialogs, m_desktop, chooseDataDirectory(pages.installed ? QString() : programDir),
        WebContent { WebLinks(pages.dir), defaultWebViewFactory() })
{
    m_window.show();
}

} // namespace cmcheck
