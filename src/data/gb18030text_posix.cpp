/*
 * Converts in one stateless pass each way, and gives nothing when this Qt build has no GB18030
 * converter.
 */
#include "gb18030text.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace cmcheck {

// Qt converts GB18030 through ICU here.
std::optional<QString> gb18030Text(const QByteArray& bytes)
{
    QStringDecoder decoder("GB18030", QStringDecoder::Flag::Stateless);
    QStringEncoder encoder("GB18030", QStringEncoder::Flag::Stateless);
    if (!decoder.isValid() || !encoder.isValid())
        return std::nullopt;
    const QString text = decoder.decode(bytes);
    // U+FFFD counts as a failure even without a reported error, so text that really contains it is
    // refused too.
    if (decoder.hasError() || text.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    const QByteArray again = encoder.encode(text);
    if (encoder.hasError() || again != bytes)
        return std::nullopt;
    return text;
}

} // namespace cmcheck
