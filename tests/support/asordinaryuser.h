#pragma once

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <sys/fsuid.h>
#include <unistd.h>
#endif

namespace cmcheck::test {

// While alive, files are accessed as an ordinary user, so that permission bits bite even when
// the tests run as root (as CI does). The files involved must be open to others. Only the
// calling thread is affected.
class AsOrdinaryUser {
public:
    AsOrdinaryUser()
    {
#ifdef Q_OS_LINUX
        if (geteuid() == 0) {
            m_group = setfsgid(NOBODY);
            m_user = setfsuid(NOBODY);
        }
#endif
    }
    ~AsOrdinaryUser()
    {
#ifdef Q_OS_LINUX
        if (geteuid() == 0) {
            setfsuid(static_cast<uid_t>(m_user));
            setfsgid(static_cast<gid_t>(m_group));
        }
#endif
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    static constexpr unsigned NOBODY = 65534;
    int m_user = 0;
    int m_group = 0;
};

} // namespace cmcheck::test
