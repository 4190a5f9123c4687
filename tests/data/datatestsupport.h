#pragma once

#include "data/editoutcome.h"
#include "data/tablestore.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <ostream>
#include <stdexcept>

#ifdef Q_OS_LINUX
#include <sys/fsuid.h>
#include <unistd.h>
#endif

// Lets GoogleTest print texts readably in failure messages (found by argument-dependent lookup).
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace cmcheck {

inline void PrintTo(const EditOutcome& outcome, std::ostream* os)
{
    *os << "{ok=" << outcome.ok << " messages=[" << outcome.messages.join(u" | ").toStdString()
        << "] price=" << (outcome.price ? '"' + outcome.price->toStdString() + '"' : std::string("none"))
        << "}";
}

inline void PrintTo(const TableError& error, std::ostream* os)
{
    *os << "{" << error.path.toStdString() << ": " << error.reason.toStdString() << "}";
}

} // namespace cmcheck

namespace cmcheck::test {

[[nodiscard]] inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file " + path.toStdString());
}

// While alive, file access is checked as for an ordinary user, so that permission bits bite
// even when the tests run as root (as CI does). The files involved must be open to others.
class AsOrdinaryUser {
public:
    AsOrdinaryUser()
    {
#ifdef Q_OS_LINUX
        if (geteuid() == 0) {
            m_previousGroup = setfsgid(NOBODY);
            m_previous = setfsuid(NOBODY);
        }
#endif
    }
    ~AsOrdinaryUser()
    {
#ifdef Q_OS_LINUX
        if (geteuid() == 0) {
            setfsuid(static_cast<uid_t>(m_previous));
            setfsgid(static_cast<gid_t>(m_previousGroup));
        }
#endif
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    static constexpr unsigned NOBODY = 65534;
    int m_previous = 0;
    int m_previousGroup = 0;
};

} // namespace cmcheck::test
