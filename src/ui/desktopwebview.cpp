#include "desktopwebview.h"

#include <QByteArray>
#include <QCoreApplication>

#if defined(CMCHECK_WITH_WEBENGINE) && defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace cmcheck {

void prepareWebViewProcess()
{
#ifdef CMCHECK_WITH_WEBENGINE
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The engine takes its language from its command line, not from Qt's locale.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--lang=")) {
        flags += flags.isEmpty() ? "--lang=zh-CN" : " --lang=zh-CN";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
#ifdef Q_OS_UNIX
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
#endif
}

} // namespace cmcheck
