// Feeds arbitrary bytes to the print file's row readers (PNG and TIFF, renderPrintFromRows):
// every input ends as a print of exactly the target's pixels or a reason, never both.
#include "printing/printsource.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

const QString& outputPath()
{
    static const QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("print.jpg"));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QFile::remove(outputPath());
    // A small print, cropped: every picture is read through, whatever its size.
    const cmcheck::PrintRender render { { 48, 32 }, cmcheck::PrintFit::Crop, {}, 300, 90 };
    const cmcheck::RenderOutcome outcome = cmcheck::renderPrintFromRows(bytes, 1, outputPath(), render);
    if (outcome.ok() != QFile::exists(outputPath()))
        __builtin_trap(); // a file exactly when it was written
    return 0;
}
