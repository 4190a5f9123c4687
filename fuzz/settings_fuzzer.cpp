// Feeds arbitrary bytes to everything that reads cmcheck.ini: reading never changes the file,
// and what is read stays within what the window can use.
#include "data/readinessoptions.h"
#include "data/settingsfile.h"
#include "order/studiodetails.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

const QString& dataDir()
{
    static const QTemporaryDir folder;
    static const QString path = folder.path();
    return path;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString path = cmcheck::settingsFilePath(dataDir());
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return 0; // the machine's disk, not the input
    }
    const cmcheck::ReadinessOptions options = cmcheck::loadReadinessOptions(dataDir());
    for (const double value : { options.toleranceMm, options.goodPpi, options.minPpi }) {
        if (!std::isfinite(value) || value < 0.0)
            __builtin_trap(); // a value the checks cannot use is never taken
    }
    (void)cmcheck::unusableReadinessSettings(dataDir());
    (void)cmcheck::readStudioDetails(dataDir());
    {
        const cmcheck::SettingsFile read(path, cmcheck::SettingsFile::Use::Read);
    }
    if (fileBytes(path) != bytes)
        __builtin_trap(); // reading changed the studio's file
    return 0;
}
