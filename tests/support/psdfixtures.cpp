/*
 * Writes a Photoshop file section by section: header, colour mode data, image resources, layer
 * section and image data. The resources are collected in a separate builder because their total
 * length has to be written ahead of them.
 */
#include "psdfixtures.h"

#include "bytebuilder.h"

namespace cmcheck::test {

namespace {

    void addResource(ByteBuilder& b, std::uint16_t id, const QByteArray& name, const QByteArray& data)
    {
        b.ascii("8BIM").be16(id).u8(static_cast<std::uint8_t>(name.size())).bytes(name);
        // The name with its length byte, and the data, are each padded to an even size; the length
        // fields leave the padding out. An empty name therefore takes two zero bytes.
        if ((1 + name.size()) % 2 != 0)
            b.u8(0);
        b.be32(static_cast<std::uint32_t>(data.size())).bytes(data);
        if (data.size() % 2 != 0)
            b.u8(0);
    }

} // namespace

QByteArray makePsd(const PsdFixture& fixture)
{
    ByteBuilder b;
    b.ascii("8BPS")
        .be16(fixture.version)
        .zeros(6)
        .be16(fixture.channels)
        .be32(fixture.height)
        .be32(fixture.width);
    b.be16(fixture.depth).be16(fixture.mode);
    if (fixture.mode == 2) {
        b.be32(768).zeros(768); // palette
    } else {
        b.be32(0);
    }

    ByteBuilder resources;
    if (fixture.otherResourcesFirst) {
        addResource(resources, 0x0404, QByteArray("iptc"), QByteArray(7, 'x')); // odd data length
        addResource(resources, 0x040C, QByteArray(), QByteArray(10, 'y'));
    }
    // Without both resolutions the block is left out entirely.
    if (fixture.hResFixed && fixture.vResFixed) {
        ByteBuilder info;
        info.be32(*fixture.hResFixed).be16(1).be16(2).be32(*fixture.vResFixed).be16(1).be16(2);
        addResource(resources, 0x03ED, QByteArray(), info.data());
    }
    b.be32(static_cast<std::uint32_t>(resources.size())).bytes(resources.data());

    if (fixture.version == 2)
        b.be64(0); // layer and mask information (PSB: 8-byte length)
    else
        b.be32(0);
    b.be16(fixture.compression);
    // The default filler is 64 zero bytes whatever the picture's dimensions.
    if (fixture.imageData.isEmpty())
        b.zeros(64);
    else
        b.bytes(fixture.imageData);
    return b.data();
}

} // namespace cmcheck::test
