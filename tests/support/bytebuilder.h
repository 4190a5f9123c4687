#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string_view>

namespace cmcheck::test {

// Builds binary fixtures field by field, for headers that no library writes the way a case
// needs (a fractional TIFF rational, a BMP with odd densities, a cut-off header).
class ByteBuilder {
public:
    ByteBuilder& u8(std::uint8_t v);
    ByteBuilder& le16(std::uint16_t v);
    ByteBuilder& le32(std::uint32_t v);
    ByteBuilder& be16(std::uint16_t v);
    ByteBuilder& be32(std::uint32_t v);
    ByteBuilder& be64(std::uint64_t v);
    ByteBuilder& ascii(std::string_view text);
    ByteBuilder& bytes(const QByteArray& data);
    ByteBuilder& zeros(qsizetype count);

    // Overwrites 4 bytes at `at` (for sizes known only once later fields are written).
    ByteBuilder& patchLe32(qsizetype at, std::uint32_t v);
    ByteBuilder& patchBe32(qsizetype at, std::uint32_t v);

    [[nodiscard]] qsizetype size() const { return m_data.size(); }
    [[nodiscard]] const QByteArray& data() const { return m_data; }

private:
    QByteArray m_data;
};

// Writes bytes to dir/name and returns the full path; fails the test when it cannot.
QString writeFixture(const QString& dir, const QString& name, const QByteArray& bytes);

} // namespace cmcheck::test
