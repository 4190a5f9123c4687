#include "desktopwebview.h"

#include <QCoreApplication>

#if defined(CMCHECK_WITH_WEBENGINE) && defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace cmcheck {

void prepareWebViewProcess()
{
#ifdef CMCHECK_WITH_WEBENGINE
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#ifdef Q_OS_UNIX
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
#endif
}

} // namespace cmcheck
