#include "windowtesting.h"

#include "ui/appearance.h"

#include <QApplication>

#include <memory>

namespace cmcheck::test {

QApplication& testApplication()
{
    static int argc = 1;
    static char name[] = "cmcheck-test";
    static char* argv[] = { name, nullptr };
    static const std::unique_ptr<QApplication> application = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        auto created = std::make_unique<QApplication>(argc, argv);
        setUpApplication(*created);
        return created;
    }();
    return *application;
}

} // namespace cmcheck::test
