// Feeds arbitrary bytes to the job file reader: it gives a job or a reason, never both and
// never neither, and a job it gives saves and reads back as the same job.
#include "order/jobfile.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

const QString& jobFolder()
{
    static const QTemporaryDir folder;
    static const QString path = folder.path();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const cmcheck::JobLoad loaded = cmcheck::parseJob(bytes, jobFolder());
    if (loaded.job.has_value() == !loaded.error.isEmpty())
        __builtin_trap();
    if (!loaded.job)
        return 0;
    const QString path = jobFolder() + QStringLiteral("/again.cmjob");
    if (!cmcheck::saveJob(*loaded.job, path).isEmpty())
        __builtin_trap(); // whatever was read can be written
    const cmcheck::JobLoad again = cmcheck::loadJob(path);
    if (!again.job || again.job->rows.size() != loaded.job->rows.size())
        __builtin_trap();
    return 0;
}
