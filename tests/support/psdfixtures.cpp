#include "psdfixtures.h"

#include "bytebuilder.h"

namespace cmcheck::test {

namespace {

    void addResource(ByteBuilder& b, std::uint16_t id, const QByteArray& name, const QByteArray& data)
    {
        b.ascii("8BIM").be16(id).u8(static_cast<std::uint8_t>(name.size())).bytes(name);
        if ((1 + name.size()) % 2 != 0)
            b.u8(0);
        b.be32(static_cast<std::uint32_t>(data.size())).bytes(data);
        if (data.size() % 2 != 0)
            b.u8(0);
    }

} // namespace

QByteArray makePsd(const PsdSpec& spec)
{
    ByteBuilder b;
    b.ascii("8BPS").be16(spec.version).zeros(6).be16(spec.channels).be32(spec.height).be32(spec.width);
    b.be16(spec.depth).be16(spec.mode);
    if (spec.mode == 2) {
        b.be32(768).zeros(768); // palette
    } else {
        b.be32(0);
    }

    ByteBuilder resources;
    if (spec.otherResourcesFirst) {
        addResource(resources, 0x0404, QByteArray("iptc"), QByteArray(7, 'x')); // odd data length
        addResource(resources, 0x040C, QByteArray(), QByteArray(10, 'y'));
    }
    if (spec.hResFixed && spec.vResFixed) {
        ByteBuilder info;
        info.be32(*spec.hResFixed).be16(1).be16(2).be32(*spec.vResFixed).be16(1).be16(2);
        addResource(resources, 0x03ED, QByteArray(), info.data());
    }
    b.be32(static_cast<std::uint32_t>(resources.size())).bytes(resources.data());

    if (spec.version == 2)
        b.be64(0); // layer and mask information (PSB: 8-byte length)
    else
        b.be32(0);
    b.be16(0); // raw image data
    b.zeros(64);
    return b.data();
}

} // namespace cmcheck::test
