#include "windowtesting.h"

#include "ui/appearance.h"

#include <QApplication>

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
    static int argc = 1;
    static char name[] = "cmcheck-test";
    static char* argv[] = { name, nullptr };
    static QApplication* const application = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* created = new QApplication(argc, argv);
        setUpApplication(*created);
        testing::AddGlobalTestEnvironment(new ApplicationEnvironment(created));
        return created;
    }();
    return *application;
}

} // namespace cmcheck::test
