/*
 * Appends integers, text and raw bytes to one growing array. The wider integer writers are built
 * from the narrower ones down to single bytes, so the result does not depend on the host's byte
 * order, and each call returns the builder for chaining. The patch methods overwrite bytes already
 * appended, and writeFixture puts a finished array on disk.
 */
#include "bytebuilder.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace cmcheck::test {

ByteBuilder& ByteBuilder::u8(std::uint8_t v)
{
    m_data.append(static_cast<char>(v));
    return *this;
}

ByteBuilder& ByteBuilder::le16(std::uint16_t v)
{
    return u8(static_cast<std::uint8_t>(v)).u8(static_cast<std::uint8_t>(v >> 8));
}

ByteBuilder& ByteBuilder::le32(std::uint32_t v)
{
    // The low half goes first: 0x11223344 is stored as 44 33 22 11.
    return le16(static_cast<std::uint16_t>(v)).le16(static_cast<std::uint16_t>(v >> 16));
}

ByteBuilder& ByteBuilder::be16(std::uint16_t v)
{
    return u8(static_cast<std::uint8_t>(v >> 8)).u8(static_cast<std::uint8_t>(v));
}

ByteBuilder& ByteBuilder::be32(std::uint32_t v)
{
    return be16(static_cast<std::uint16_t>(v >> 16)).be16(static_cast<std::uint16_t>(v));
}

ByteBuilder& ByteBuilder::be64(std::uint64_t v)
{
    return be32(static_cast<std::uint32_t>(v >> 32)).be32(static_cast<std::uint32_t>(v));
}

ByteBuilder& ByteBuilder::ascii(std::string_view text)
{
    // The length is passed explicitly, so no terminating zero is added and embedded zeros survive.
    m_data.append(text.data(), static_cast<qsizetype>(text.size()));
    return *this;
}

ByteBuilder& ByteBuilder::bytes(const QByteArray& data)
{
    m_data.append(data);
    return *this;
}

ByteBuilder& ByteBuilder::zeros(qsizetype count)
{
    m_data.append(count, '\0');
    return *this;
}

// The four bytes from this position must already exist; the size of the array does not change.
ByteBuilder& ByteBuilder::patchLe32(qsizetype at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        m_data[at + i] = static_cast<char>(v >> (8 * i));
    return *this;
}

ByteBuilder& ByteBuilder::patchBe32(qsizetype at, std::uint32_t v)
{
    // The first byte takes the top eight bits, with a shift of 24, and the last one a shift of 0.
    for (int i = 0; i < 4; ++i)
        m_data[at + i] = static_cast<char>(v >> (8 * (3 - i)));
    return *this;
}

QString writeFixture(const QString& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(dir).filePath(name);
    QFile file(path);
    // A short write counts as a failure too, so no test goes on with a truncated fixture.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write fixture " + path.toStdString());
    return path;
}

} // namespace cmcheck::test
