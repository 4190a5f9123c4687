/*
 * Parses the box structure of a HEIF file to learn the displayed size, alpha, EXIF block and
 * decoding cost, without decoding pixels. readHeifHeader finds the top-level meta box, loads it
 * into one buffer and has readMeta turn it into a Meta: a map of items by ID plus views into that
 * buffer, which must therefore outlive it. The size, alpha and EXIF queries then work on the Meta,
 * and DecodePlan follows image references while adding up costs in the HeifHeader. Structural
 * errors leave ok false; an unsound decode plan leaves ok true and clears soundReferences, so
 * isDecodable is the stricter test.
 */
#include "heifheader.h"

#include "../bytesource.h"
#include "byteorder.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string_view>

namespace cmcheck {

namespace {

    using FourCc = std::array<std::uint8_t, 4>;
    using Bytes = std::span<const std::uint8_t>;

    // meta describes the items in a few KiB; the coded data lies in mdat, which is never read.
    constexpr std::int64_t MAX_META_BYTES = 4 * 1024 * 1024;
    // EXIF items are tens of KiB; a larger one is not fetched at all.
    constexpr std::uint64_t MAX_EXIF_BYTES = 1024 * 1024;
    // Items, children of one box and extents of one item beyond these make a file unreadable.
    constexpr std::uint64_t MAX_ITEMS = 20000;
    constexpr std::uint64_t MAX_EXTENTS = 32;
    // The largest side a picture may have.
    constexpr std::uint32_t MAX_SIDE = 32768;
    // A grid or overlay of images that are themselves derived: two levels at most.
    constexpr int MAX_DEPTH = 2;

    // The parameter binds only to a literal of four characters plus its terminator, so a code of
    // the wrong length does not compile.
    [[nodiscard]] constexpr FourCc fourCc(const char (&text)[5])
    {
        return { static_cast<std::uint8_t>(text[0]), static_cast<std::uint8_t>(text[1]),
            static_cast<std::uint8_t>(text[2]), static_cast<std::uint8_t>(text[3]) };
    }

    // Big-endian fields of 0 to 8 bytes from a buffer; a read past its end clears ok().
    class FieldCursor {
    public:
        explicit FieldCursor(Bytes bytes)
            : m_bytes(bytes)
        {
        }

        // Failure is sticky: after one bad read each later one returns 0, so callers can take
        // several fields and test ok() once. A width of 0 succeeds and yields 0, which readIloc
        // relies on for fields a file leaves out.
        [[nodiscard]] std::uint64_t take(std::uint64_t width)
        {
            // m_at never passes the end, so the subtraction cannot wrap, whereas adding width to
            // m_at could for a huge width.
            if (!m_ok || width > 8 || width > m_bytes.size() - m_at) {
                m_ok = false;
                return 0;
            }
            std::uint64_t value = 0;
            // Each byte shifts the earlier ones up: 01 2C with width 2 gives 1, then 0x012C, which
            // is 300.
            for (std::uint64_t i = 0; i < width; ++i)
                value = (value << 8) | m_bytes[m_at++];
            return value;
        }

        [[nodiscard]] FourCc takeFourCc()
        {
            FourCc code {};
            if (!m_ok || m_bytes.size() - m_at < 4) {
                m_ok = false;
                return code;
            }
            std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at), 4, code.begin());
            m_at += 4;
            return code;
        }

        // Up to the next zero byte, which is stepped over; the rest when there is none.
        [[nodiscard]] std::string_view takeString()
        {
            // After a failed read rest() is empty, so the result is an empty string and the cursor
            // does not move.
            const Bytes rest = this->rest();
            const auto end = std::find(rest.begin(), rest.end(), std::uint8_t { 0 });
            const auto length = static_cast<std::size_t>(end - rest.begin());
            // Without a zero byte, length + 1 would step past the end: with 5 bytes left and no
            // terminator the step is min(6, 5) = 5. A missing terminator does not clear ok().
            m_at += std::min(length + 1, rest.size());
            return { reinterpret_cast<const char*>(rest.data()), length };
        }

        // An empty result can mean either the end of the data or an earlier failure. boxesIn
        // accepts empty input as an empty list, so callers must test ok() as well.
        [[nodiscard]] Bytes rest() const { return m_ok ? m_bytes.subspan(m_at) : Bytes {}; }
        [[nodiscard]] bool ok() const { return m_ok; }

    private:
        Bytes m_bytes;
        std::size_t m_at = 0;
        bool m_ok = true;
    };

    // The payload is a view into the buffer being parsed, not a copy.
    struct Box {
        FourCc type {};
        Bytes payload;
    };

    // The boxes that fill bytes, in order; nothing when one runs past the end or there are
    // more than MAX_ITEMS of them.
    [[nodiscard]] std::optional<std::vector<Box>> boxesIn(Bytes bytes)
    {
        std::vector<Box> boxes;
        while (!bytes.empty()) {
            // Fewer than 8 leftover bytes cannot hold a size and a type, so they fail the whole
            // list: a 20-byte box inside 23 bytes yields nothing.
            if (bytes.size() < 8 || boxes.size() >= MAX_ITEMS)
                return std::nullopt;
            std::uint64_t size = be32(bytes, 0);
            std::size_t header = 8;
            // A size of 1 says that the real size is the 64-bit field after the type, which makes
            // the header 16 bytes long.
            if (size == 1) {
                if (bytes.size() < 16)
                    return std::nullopt;
                size = be64(bytes, 8);
                header = 16;
            } else if (size == 0) {
                // A size of 0 means that the box takes up all the remaining bytes.
                size = bytes.size();
            }
            // The size includes the header, so a smaller one would wrap the payload length below
            // and could keep the loop from advancing. A size of 20 with an 8-byte header gives 12
            // payload bytes, and the next box starts at 20.
            if (size < header || size > bytes.size())
                return std::nullopt;
            Box box;
            std::copy_n(bytes.begin() + 4, 4, box.type.begin());
            box.payload = bytes.subspan(header, static_cast<std::size_t>(size) - header);
            boxes.push_back(box);
            bytes = bytes.subspan(static_cast<std::size_t>(size));
        }
        return boxes;
    }

    // Returns the first box of the type; later duplicates are ignored. The pointer goes into the
    // vector and lasts only while that is alive and unchanged.
    [[nodiscard]] const Box* find(const std::vector<Box>& boxes, FourCc type)
    {
        const auto found
            = std::find_if(boxes.begin(), boxes.end(), [type](const Box& b) { return b.type == type; });
        return found == boxes.end() ? nullptr : &*found;
    }

    // The top-level boxes by their headers alone (32- or 64-bit sizes, 0 meaning "to the end"),
    // stopping at the first header that makes no sense; a box cut off by the end of the file
    // counts up to the end. Each counts against the probe's budget.
    struct TopBox {
        // Both positions are absolute file offsets, end being one past the last byte. The walk
        // below keeps payload <= end.
        FourCc type {};
        std::int64_t payload = 0;
        std::int64_t end = 0;
    };

    [[nodiscard]] std::vector<TopBox> topLevelBoxes(ByteSource& source)
    {
        std::vector<TopBox> boxes;
        const std::int64_t end = source.size();
        std::int64_t at = 0;
        // Running out of budget ends the walk with the boxes found so far, which looks like a
        // short file, so the caller must ask isOverBudget() too.
        while (end - at >= 8 && source.chargeSkip()) {
            std::array<std::uint8_t, 16> header {};
            if (!source.readExactly(at, std::span(header).first(8)))
                break;
            std::uint64_t size = be32(header, 0);
            std::int64_t headerSize = 8;
            if (size == 1) {
                // The second half of the header is fetched only for the 64-bit form, as an
                // ordinary box may be shorter than 16 bytes.
                if (end - at < 16 || !source.readExactly(at + 8, std::span(header).subspan(8)))
                    break;
                size = be64(header, 8);
                headerSize = 16;
            } else if (size == 0) {
                size = static_cast<std::uint64_t>(end - at);
            }
            // Each accepted box is at least as long as its header, so the position moves forward
            // on every pass.
            if (size < static_cast<std::uint64_t>(headerSize))
                break;
            // Clamping comes before the cast to a signed type, so even a huge 64-bit size fits. At
            // offset 100 of a 1000-byte file, a size of 5000 becomes 900 and the box ends at 1000.
            size = std::min(size, static_cast<std::uint64_t>(end - at));
            TopBox box;
            std::copy_n(header.begin() + 4, 4, box.type.begin());
            box.payload = at + headerSize;
            box.end = at + static_cast<std::int64_t>(size);
            boxes.push_back(box);
            at = box.end;
        }
        return boxes;
    }

    // The offset already includes the item's base offset and counts from the start of the
    // container that the item's method selects.
    struct Extent {
        std::uint64_t offset = 0;
        std::uint64_t length = 0; // 0: to the end of the file (or of idat)
    };

    struct Association {
        std::uint32_t property = 0; // 1-based index into ipco; 0 for none
    };

    // One child box of iref; it is stored with the item it starts from, so finding who points at
    // an item takes a search.
    struct Reference {
        FourCc type {};
        std::vector<std::uint32_t> to;
    };

    // Filled piecemeal from iinf, iloc, ipma and iref. Whichever names an ID first creates the
    // entry, so an item may have an all-zero type or no location, and users must check for both.
    struct Item {
        FourCc type {};
        bool located = false;
        std::uint64_t method = 0; // 0: in the file, 1: in meta's idat
        std::uint64_t dataReference = 0;
        std::vector<Extent> extents;
        std::vector<std::uint32_t> properties;
        std::vector<Reference> references; // from this item
    };

    // The properties' payloads and idat are views into the meta buffer, while the items own their
    // lists.
    struct Meta {
        std::map<std::uint32_t, Item> items;
        std::vector<Box> properties; // ipco's children
        Bytes idat;
        std::uint32_t primary = 0;
    };

    // Consumes the four bytes that open a full box, one of version and three of flags, leaving the
    // cursor on the first field. It gives 0 on a failed cursor, so ok() still has to be tested.
    [[nodiscard]] std::uint64_t versionOf(FieldCursor& in)
    {
        const std::uint64_t versionAndFlags = in.take(4);
        return versionAndFlags >> 24;
    }

    // Version 3 widens the item ID to four bytes. Entries below version 2 carry no type code, so
    // their type stays zero and they never count as images. A repeated ID overwrites the type.
    [[nodiscard]] bool readInfe(Bytes payload, Meta& meta)
    {
        FieldCursor in(payload);
        const std::uint64_t versionAndFlags = in.take(4);
        const std::uint64_t version = versionAndFlags >> 24;
        const std::uint64_t id = in.take(version == 3 ? 4 : 2);
        (void)in.take(2); // protection index
        const FourCc type = version >= 2 ? in.takeFourCc() : FourCc {};
        if (!in.ok())
            return false;
        meta.items[static_cast<std::uint32_t>(id)].type = type;
        return true;
    }

    [[nodiscard]] bool readIinf(Bytes payload, Meta& meta)
    {
        FieldCursor in(payload);
        const std::uint64_t version = versionOf(in);
        (void)in.take(version == 0 ? 2 : 4); // entry count: the boxes that follow say it
        const auto entries = boxesIn(in.rest());
        if (!in.ok() || !entries)
            return false;
        // Child boxes of other types are passed over, but a single truncated infe rejects the
        // whole list.
        return std::all_of(entries->begin(), entries->end(), [&meta](const Box& entry) {
            return entry.type != fourCc("infe") || readInfe(entry.payload, meta);
        });
    }

    // Where each item lies (ISO/IEC 14496-12 8.11.3).
    [[nodiscard]] bool readIloc(Bytes payload, Meta& meta)
    {
        FieldCursor in(payload);
        const std::uint64_t version = versionOf(in);
        const std::uint64_t sizes = in.take(1);
        const std::uint64_t moreSizes = in.take(1);
        // Each half byte is a field width in bytes: 0x44 means 4-byte offsets and 4-byte lengths.
        // A width of 0 marks an absent field, and one above 8 fails in take().
        const std::uint64_t offsetSize = sizes >> 4;
        const std::uint64_t lengthSize = sizes & 15U;
        const std::uint64_t baseOffsetSize = moreSizes >> 4;
        // Only versions 1 and 2 store an extent index; elsewhere the width is 0, so the take() in
        // the extent loop consumes nothing.
        const std::uint64_t indexSize = version == 1 || version == 2 ? moreSizes & 15U : 0;
        const std::uint64_t idSize = version < 2 ? 2 : 4;
        const std::uint64_t itemCount = in.take(idSize);
        // The item count can be a 32-bit value, so it is bounded before the loop adds map entries.
        if (version > 2 || itemCount > MAX_ITEMS)
            return false;
        for (std::uint64_t i = 0; i < itemCount && in.ok(); ++i) {
            Item& item = meta.items[static_cast<std::uint32_t>(in.take(idSize))];
            item.located = true;
            // The construction method sits in the low four bits; version 0 has no such field and
            // implies data in the file.
            item.method = version == 1 || version == 2 ? in.take(2) & 15U : 0;
            item.dataReference = in.take(2);
            const std::uint64_t base = in.take(baseOffsetSize);
            const std::uint64_t extentCount = in.take(2);
            if (extentCount > MAX_EXTENTS)
                return false;
            // When an ID is listed twice the last location wins, rather than the extents of both
            // being joined.
            item.extents.clear();
            for (std::uint64_t e = 0; e < extentCount && in.ok(); ++e) {
                (void)in.take(indexSize);
                const std::uint64_t offset = in.take(offsetSize);
                const std::uint64_t length = in.take(lengthSize);
                // Rejects a sum that would wrap around to a small offset and so pass the later
                // range checks.
                if (offset > UINT64_MAX - base)
                    return false;
                item.extents.push_back({ base + offset, length });
            }
        }
        return in.ok();
    }

    // Each child box is one reference list whose box type names the relation, such as dimg or
    // cdsc. The ID width follows the version of the enclosing iref, not of the child.
    [[nodiscard]] bool readIref(Bytes payload, Meta& meta)
    {
        FieldCursor in(payload);
        const std::uint64_t idSize = versionOf(in) == 0 ? 2 : 4;
        const auto references = boxesIn(in.rest());
        if (!in.ok() || !references)
            return false;
        for (const Box& box : *references) {
            FieldCursor fields(box.payload);
            const std::uint64_t from = fields.take(idSize);
            const std::uint64_t count = fields.take(2);
            Reference reference { box.type, {} };
            // The stated count may exceed what the box holds; the loop ends at the first failed
            // read and the list is then rejected.
            for (std::uint64_t i = 0; i < count && fields.ok(); ++i)
                reference.to.push_back(static_cast<std::uint32_t>(fields.take(idSize)));
            if (!fields.ok())
                return false;
            meta.items[static_cast<std::uint32_t>(from)].references.push_back(std::move(reference));
        }
        return true;
    }

    // Only collects indexes. Whether they point at an existing property is decided in
    // propertiesOf, so ipma needs no particular order relative to ipco.
    [[nodiscard]] bool readIpma(Bytes payload, Meta& meta)
    {
        FieldCursor in(payload);
        const std::uint64_t versionAndFlags = in.take(4);
        const std::uint64_t idSize = (versionAndFlags >> 24) < 1 ? 2 : 4;
        // The lowest flag bit selects two-byte associations instead of one-byte ones.
        const std::uint64_t indexSize = (versionAndFlags & 1U) != 0 ? 2 : 1;
        const std::uint64_t entries = in.take(4);
        for (std::uint64_t i = 0; i < entries && in.ok(); ++i) {
            Item& item = meta.items[static_cast<std::uint32_t>(in.take(idSize))];
            const std::uint64_t count = in.take(1);
            for (std::uint64_t a = 0; a < count && in.ok(); ++a) {
                const std::uint64_t value = in.take(indexSize);
                // The top bit marks a property as essential and is dropped, leaving the index:
                // 0x83 in one byte and 0x8003 in two both give 3. Further entries for the same
                // item append to its list.
                item.properties.push_back(
                    static_cast<std::uint32_t>(value & (indexSize == 2 ? 0x7FFFU : 0x7FU)));
            }
        }
        return in.ok();
    }

    [[nodiscard]] bool readIprp(Bytes payload, Meta& meta)
    {
        const auto children = boxesIn(payload);
        if (!children)
            return false;
        // ipco is required, since without it the indexes from ipma would have nothing to refer to.
        const Box* ipco = find(*children, fourCc("ipco"));
        if (ipco == nullptr)
            return false;
        auto properties = boxesIn(ipco->payload);
        if (!properties)
            return false;
        meta.properties = std::move(*properties);
        return std::all_of(children->begin(), children->end(),
            [&meta](const Box& box) { return box.type != fourCc("ipma") || readIpma(box.payload, meta); });
    }

    // Needs hdlr, pitm, iinf, iloc and iprp; iref and idat may be missing. The result views
    // payload, which must stay alive as long as the Meta is used.
    [[nodiscard]] std::optional<Meta> readMeta(Bytes payload)
    {
        FieldCursor in(payload);
        (void)versionOf(in);
        const auto children = boxesIn(in.rest());
        if (!in.ok() || !children)
            return std::nullopt;
        const Box* hdlr = find(*children, fourCc("hdlr"));
        const Box* pitm = find(*children, fourCc("pitm"));
        const Box* iinf = find(*children, fourCc("iinf"));
        const Box* iloc = find(*children, fourCc("iloc"));
        const Box* iprp = find(*children, fourCc("iprp"));
        if (hdlr == nullptr || pitm == nullptr || iinf == nullptr || iloc == nullptr || iprp == nullptr)
            return std::nullopt;
        FieldCursor handler(hdlr->payload);
        (void)handler.take(8); // version, flags, pre_defined
        // Other handlers describe something other than pictures. A truncated hdlr ends here as
        // well, because a failed cursor returns a zero code.
        if (handler.takeFourCc() != fourCc("pict") || !handler.ok())
            return std::nullopt;
        Meta meta;
        FieldCursor primary(pitm->payload);
        const std::uint64_t version = versionOf(primary);
        meta.primary = static_cast<std::uint32_t>(primary.take(version == 0 ? 2 : 4));
        if (!primary.ok() || !readIinf(iinf->payload, meta) || !readIloc(iloc->payload, meta)
            || !readIprp(iprp->payload, meta))
            return std::nullopt;
        // A file without references is valid, but a reference box that is present must parse.
        if (const Box* iref = find(*children, fourCc("iref"));
            iref != nullptr && !readIref(iref->payload, meta))
            return std::nullopt;
        // Without this box idat stays empty, so itemData and itemsInside see a container of size
        // 0.
        if (const Box* idat = find(*children, fourCc("idat")); idat != nullptr)
            meta.idat = idat->payload;
        return meta;
    }

    // An item with any other type, including the zero type of one missing from iinf, can be
    // neither the primary image nor an input of a derived one.
    [[nodiscard]] bool isImageType(FourCc type)
    {
        static constexpr std::array IMAGE_TYPES { fourCc("hvc1"), fourCc("av01"), fourCc("jpeg"),
            fourCc("grid"), fourCc("iden"), fourCc("iovl") };
        return std::find(IMAGE_TYPES.begin(), IMAGE_TYPES.end(), type) != IMAGE_TYPES.end();
    }

    // These carry their own compressed picture; the other image types are assembled from further
    // items and are handled through their dimg references.
    [[nodiscard]] bool isCodedType(FourCc type)
    {
        return type == fourCc("hvc1") || type == fourCc("av01") || type == fourCc("jpeg");
    }

    // Looks up with find so that asking for an unknown ID returns null instead of creating an
    // item.
    [[nodiscard]] const Item* itemOf(const Meta& meta, std::uint32_t id)
    {
        const auto found = meta.items.find(id);
        return found == meta.items.end() ? nullptr : &found->second;
    }

    // The properties associated with an item, in their stated order.
    [[nodiscard]] std::vector<const Box*> propertiesOf(const Meta& meta, const Item& item)
    {
        std::vector<const Box*> properties;
        for (const std::uint32_t index : item.properties) {
            // Indexes are 1-based, so 1 maps to element 0. Zero means no property, and it is
            // skipped along with indexes past the end, without failing the item.
            if (index >= 1 && index <= meta.properties.size())
                properties.push_back(&meta.properties[index - 1]);
        }
        return properties;
    }

    struct Size {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };

    // The image's size from its ispe, as coded.
    [[nodiscard]] std::optional<Size> codedSize(const Meta& meta, const Item& item)
    {
        for (const Box* property : propertiesOf(meta, item)) {
            // The first ispe decides: if it is truncated or out of range there is no size, even
            // when another follows.
            if (property->type != fourCc("ispe"))
                continue;
            FieldCursor in(property->payload);
            (void)versionOf(in);
            // Braced initialisers are evaluated left to right, which guarantees that the width is
            // read before the height.
            const Size size { static_cast<std::uint32_t>(in.take(4)),
                static_cast<std::uint32_t>(in.take(4)) };
            // Both limits are exclusive, so sides from 1 to 32767 pass.
            if (!in.ok() || size.width == 0 || size.height == 0 || size.width >= MAX_SIDE
                || size.height >= MAX_SIDE)
                return std::nullopt;
            return size;
        }
        return std::nullopt;
    }

    // A clean-aperture side: its fraction rounded to the nearest whole pixel, halves up.
    [[nodiscard]] std::optional<std::uint32_t> apertureSide(
        std::uint64_t numerator, std::uint64_t denominator)
    {
        // The fields are signed 32-bit numbers; one with its top bit set turns negative here and
        // is refused below.
        const auto n = static_cast<std::int32_t>(numerator);
        const auto d = static_cast<std::int32_t>(denominator);
        if (n <= 0 || d <= 0)
            return std::nullopt;
        // Adding half the denominator before dividing rounds to nearest: 3/2 gives (6 + 2) / 4 = 2
        // and 4/3 gives (8 + 3) / 6 = 1. The doubling is done in 64 bits, so it cannot overflow.
        const std::int64_t side = (std::int64_t { n } * 2 + d) / (std::int64_t { d } * 2);
        // A fraction below one half rounds to nothing: 1/3 gives (2 + 3) / 6 = 0.
        if (side <= 0)
            return std::nullopt;
        return static_cast<std::uint32_t>(side);
    }

    // The size as displayed: after ispe, a clean aperture crops and a quarter turn swaps the
    // sides, in the order the item lists them; a mirror changes nothing.
    [[nodiscard]] std::optional<Size> displayedSize(const Meta& meta, const Item& item)
    {
        std::optional<Size> size = codedSize(meta, item);
        if (!size)
            return std::nullopt;
        // A crop or turn listed before ispe is ignored, since there is no size yet for it to act
        // on.
        bool ispeSeen = false;
        for (const Box* property : propertiesOf(meta, item)) {
            if (property->type == fourCc("ispe")) {
                ispeSeen = true;
            } else if (ispeSeen && property->type == fourCc("clap")) {
                FieldCursor in(property->payload);
                const std::uint64_t widthN = in.take(4);
                const std::uint64_t widthD = in.take(4);
                const std::uint64_t heightN = in.take(4);
                const std::uint64_t heightD = in.take(4);
                const auto width = apertureSide(widthN, widthD);
                const auto height = apertureSide(heightN, heightD);
                // An unusable aperture makes the displayed size unknown; it does not fall back to
                // the coded one.
                if (!in.ok() || !width || !height)
                    return std::nullopt;
                // Order matters here. From 4000×3000, a 3000×2000 aperture followed by a quarter
                // turn gives 2000×3000, while the turn followed by the aperture gives 3000×2000.
                size = Size { *width, *height };
            } else if (ispeSeen && property->type == fourCc("irot") && !property->payload.empty()) {
                // The angle counts quarter turns, so 1 and 3 swap the sides while 0 and 2 keep
                // them.
                if ((property->payload[0] & 1U) != 0)
                    size = Size { size->height, size->width };
            }
        }
        return size;
    }

    // An auxiliary image can also be something else, such as a depth map, so its auxC string must
    // equal one of the known alpha identifiers. Bytes after the string's terminator are not looked
    // at.
    [[nodiscard]] bool isAlphaAuxiliary(const Meta& meta, const Item& item)
    {
        static constexpr std::array<std::string_view, 3> ALPHA { "urn:mpeg:avc:2015:auxid:1",
            "urn:mpeg:hevc:2015:auxid:1", "urn:mpeg:mpegB:cicp:systems:auxiliary:alpha" };
        for (const Box* property : propertiesOf(meta, item)) {
            if (property->type != fourCc("auxC"))
                continue;
            FieldCursor in(property->payload);
            (void)versionOf(in);
            const std::string_view type = in.takeString();
            if (in.ok() && std::find(ALPHA.begin(), ALPHA.end(), type) != ALPHA.end())
                return true;
        }
        return false;
    }

    // References run from the alpha plane or metadata item to the picture it belongs to, so
    // itemsReferringTo has to test every item with this.
    [[nodiscard]] bool refersTo(const Item& item, FourCc type, std::uint32_t id)
    {
        return std::any_of(item.references.begin(), item.references.end(), [type, id](const Reference& r) {
            return r.type == type && std::find(r.to.begin(), r.to.end(), id) != r.to.end();
        });
    }

    // Images that refer to id by type: an alpha plane (auxl), metadata (cdsc); lowest id first.
    [[nodiscard]] std::vector<std::uint32_t> itemsReferringTo(const Meta& meta, FourCc type, std::uint32_t id)
    {
        std::vector<std::uint32_t> found;
        for (const auto& [from, item] : meta.items) {
            if (refersTo(item, type, id))
                found.push_back(from);
        }
        return found;
    }

    // An item's data: its extents in the file or in idat, read whole; nothing when it is
    // missing, lies outside, or exceeds limit.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> itemData(
        ByteSource& source, const Meta& meta, const Item& item, std::uint64_t limit)
    {
        // A non-zero data reference points to another source, and methods above 1 build on other
        // items; neither can be read from here.
        if (!item.located || item.dataReference != 0 || item.method > 1 || item.extents.empty())
            return std::nullopt;
        const auto containerSize = static_cast<std::uint64_t>(
            item.method == 0 ? source.size() : static_cast<std::int64_t>(meta.idat.size()));
        std::vector<std::uint8_t> bytes;
        for (const Extent& extent : item.extents) {
            if (extent.offset > containerSize)
                return std::nullopt;
            // The offset was checked just above, so this subtraction and the next cannot wrap.
            const std::uint64_t length = extent.length == 0 ? containerSize - extent.offset : extent.length;
            // bytes never exceeds limit, so what remains is a valid bound: with a limit of 64 and
            // 40 bytes gathered, an extent of 30 fails against 24. The test precedes the read, so
            // an oversized extent is not fetched.
            if (length > containerSize - extent.offset || length > limit - bytes.size())
                return std::nullopt;
            if (item.method == 1) {
                const Bytes part = meta.idat.subspan(
                    static_cast<std::size_t>(extent.offset), static_cast<std::size_t>(length));
                bytes.insert(bytes.end(), part.begin(), part.end());
            } else {
                const std::vector<std::uint8_t> part = source.bytesAt(
                    static_cast<std::int64_t>(extent.offset), static_cast<std::size_t>(length));
                // A short read fails the item as a whole; partial data is not returned.
                if (part.size() != length)
                    return std::nullopt;
                bytes.insert(bytes.end(), part.begin(), part.end());
            }
        }
        return bytes;
    }

    // Every item's data must lie inside the file or idat, as a decoder would need it.
    [[nodiscard]] bool itemsInside(const Meta& meta, std::int64_t fileSize)
    {
        return std::all_of(meta.items.begin(), meta.items.end(), [&meta, fileSize](const auto& entry) {
            const Item& item = entry.second;
            // Items without a location or with data kept elsewhere have no range to compare here,
            // so they do not reject the file.
            if (!item.located || item.method > 1 || item.dataReference != 0)
                return true;
            const auto containerSize = static_cast<std::uint64_t>(
                item.method == 0 ? fileSize : static_cast<std::int64_t>(meta.idat.size()));
            return std::all_of(item.extents.begin(), item.extents.end(), [containerSize](const Extent& e) {
                // The offset test must come first, or the subtraction could wrap. A length of 0,
                // meaning to the end, passes with any offset inside the container.
                return e.offset <= containerSize && e.length <= containerSize - e.offset;
            });
        });
    }

    // The primary image's first EXIF block, without the offset field in front of it.
    [[nodiscard]] std::vector<std::uint8_t> primaryExif(ByteSource& source, const Meta& meta)
    {
        for (const std::uint32_t id : itemsReferringTo(meta, fourCc("cdsc"), meta.primary)) {
            const Item& item = meta.items.at(id);
            if (item.type != fourCc("Exif"))
                continue;
            // The first Exif item settles the matter: if its data is missing, too large or too
            // short, the result is empty and no later one is tried.
            const auto block = itemData(source, meta, item, MAX_EXIF_BYTES);
            if (!block || block->size() < 4)
                return {};
            // The four-byte field counts from its own end. In a 100-byte block an offset of 6
            // returns the 90 bytes from index 10, while 96 leaves nothing and is refused.
            const std::uint32_t offset = be32(*block, 0);
            if (offset >= block->size() - 4)
                return {};
            return { block->begin() + 4 + offset, block->end() };
        }
        return {};
    }

    // Follows what decoding an image takes, counting its coded images and pixels; false at a
    // reference that repeats, dangles, nests too deep or leads past the budget.
    class DecodePlan {
    public:
        // Keeps references only, so the source, the meta and the header must outlive the plan. Its
        // counts are added to whatever the header already holds.
        DecodePlan(ByteSource& source, const Meta& meta, HeifHeader& header)
            : m_source(source)
            , m_meta(meta)
            , m_header(header)
        {
        }

        // Recurses from an image to its inputs, adding to the header as it goes; after a failure
        // the counts cover only the part walked.
        [[nodiscard]] bool add(std::uint32_t id, int depth)
        {
            const Item* item = itemOf(m_meta, id);
            // The ID is inserted last, after the other tests pass. An ID already in the set fails,
            // which also stops cycles. With the primary at depth 0, inputs may sit at 1 and 2, and
            // 3 is refused.
            if (item == nullptr || !isImageType(item->type) || depth > MAX_DEPTH || !m_used.insert(id).second)
                return false;
            if (isCodedType(item->type)) {
                const auto size = codedSize(m_meta, *item);
                // Increments before comparing, so the image that breaks the limit is included in
                // the count.
                if (!size || ++m_header.codedImages > HeifDecodeBudget::CODED_IMAGES)
                    return false;
                // codedSize keeps each side below 32768, so one product stays under 2^30, and the
                // sum is tested after each image, long before it could overflow.
                m_header.codedPixels += std::int64_t { size->width } * size->height;
                return m_header.codedPixels <= HeifDecodeBudget::CODED_PIXELS;
            }
            const std::vector<std::uint32_t> inputs = derivedFrom(*item);
            // An empty list stands for a missing dimg reference, several of them, an empty one or
            // too many inputs.
            if (inputs.empty())
                return false;
            if (item->type == fourCc("grid") && !gridMatches(*item, inputs.size()))
                return false;
            // An identity image passes on exactly one input, usually to apply properties such as a
            // turn to it.
            if (item->type == fourCc("iden") && inputs.size() != 1)
                return false;
            // Stops at the first input that fails, so the remaining ones are neither visited nor
            // counted.
            return std::all_of(inputs.begin(), inputs.end(),
                [this, depth](std::uint32_t input) { return add(input, depth + 1); });
        }

    private:
        // The images a derived image is made from: one dimg reference, at most a budget's worth.
        [[nodiscard]] static std::vector<std::uint32_t> derivedFrom(const Item& item)
        {
            std::vector<std::uint32_t> inputs;
            int lists = 0;
            for (const Reference& reference : item.references) {
                if (reference.type == fourCc("dimg")) {
                    inputs = reference.to;
                    ++lists;
                }
            }
            // Several dimg lists would leave the inputs ambiguous, so they are treated like none.
            if (lists != 1 || inputs.size() > static_cast<std::size_t>(HeifDecodeBudget::CODED_IMAGES))
                return {};
            return inputs;
        }

        // A grid's rows × columns, as its data states them, equal the images it refers to.
        [[nodiscard]] bool gridMatches(const Item& grid, std::size_t inputs)
        {
            const auto data = itemData(m_source, m_meta, grid, 64);
            if (!data || data->size() < 4)
                return false;
            // The third and fourth bytes hold one less than the rows and columns: values 1 and 2
            // mean 2 × 3, so six inputs are expected.
            const std::size_t rows = std::size_t { (*data)[2] } + 1;
            const std::size_t columns = std::size_t { (*data)[3] } + 1;
            return rows * columns == inputs;
        }

        ByteSource& m_source;
        const Meta& m_meta;
        HeifHeader& m_header;
        // Shared by all calls on one plan, so an image used for the picture cannot be used again
        // for its alpha plane.
        std::set<std::uint32_t> m_used;
    };

    // Adds up the cost of the primary image and its alpha planes under one budget. Run it after
    // the primary has been checked; it changes only the cost fields and soundReferences.
    void planDecode(ByteSource& source, const Meta& meta, const Item& primary, HeifHeader& header)
    {
        DecodePlan plan(source, meta, header);
        bool sound = plan.add(meta.primary, 0);
        for (const std::uint32_t id : itemsReferringTo(meta, fourCc("auxl"), meta.primary)) {
            const Item* auxiliary = itemOf(meta, id);
            // The alpha plane starts again at depth 0, so it may itself be a grid with the full
            // nesting allowance. Auxiliary images of other kinds cost nothing.
            if (sound && auxiliary != nullptr && isAlphaAuxiliary(meta, *auxiliary))
                sound = plan.add(id, 0);
        }
        const auto size = codedSize(meta, primary);
        // Uses the size before crop and turn, because the full picture is what decoding produces.
        header.outputPixels = size ? std::int64_t { size->width } * size->height : 0;
        header.soundReferences = sound;
    }

} // namespace

// Each early return hands back a header with ok still false.
HeifHeader readHeifHeader(ByteSource& source)
{
    HeifHeader header;
    const std::vector<TopBox> topLevel = topLevelBoxes(source);
    const auto meta = std::find_if(
        topLevel.begin(), topLevel.end(), [](const TopBox& box) { return box.type == fourCc("meta"); });
    // The budget is tested first because a walk cut short may simply not have reached meta. The
    // size limit is applied before any of the box is loaded.
    if (source.isOverBudget() || meta == topLevel.end() || meta->end - meta->payload > MAX_META_BYTES)
        return header;
    const auto metaSize = static_cast<std::size_t>(meta->end - meta->payload);
    // This buffer backs the views in parsed, so it has to stay in scope until the function ends.
    const std::vector<std::uint8_t> metaBytes = source.bytesAt(meta->payload, metaSize);
    if (metaBytes.size() != metaSize)
        return header;
    const std::optional<Meta> parsed = readMeta(metaBytes);
    if (!parsed || !itemsInside(*parsed, source.size()))
        return header;
    const Item* primary = itemOf(*parsed, parsed->primary);
    // pitm may name an ID that iinf never described; such an item is absent or has a zero type,
    // and both end here.
    if (primary == nullptr || !isImageType(primary->type))
        return header;
    const auto size = displayedSize(*parsed, *primary);
    if (!size)
        return header;
    // From here on the header counts as readable; a missing EXIF block or an unsound plan no
    // longer changes that.
    header.ok = true;
    header.width = static_cast<int>(size->width);
    header.height = static_cast<int>(size->height);
    const auto auxiliaries = itemsReferringTo(*parsed, fourCc("auxl"), parsed->primary);
    // Decided apart from the plan, so alpha is reported even when the plane's own references turn
    // out to be unsound.
    header.hasAlpha = std::any_of(auxiliaries.begin(), auxiliaries.end(), [&parsed](std::uint32_t id) {
        const Item* item = itemOf(*parsed, id);
        return item != nullptr && isImageType(item->type) && isAlphaAuxiliary(*parsed, *item);
    });
    header.exif = primaryExif(source, *parsed);
    planDecode(source, *parsed, *primary, header);
    return header;
}

// The plan stops when the image or pixel count goes over, but the output size is compared with its
// limit only here.
bool isDecodable(const HeifHeader& header)
{
    return header.ok && header.soundReferences && header.codedImages <= HeifDecodeBudget::CODED_IMAGES
        && header.codedPixels <= HeifDecodeBudget::CODED_PIXELS
        && header.outputPixels <= HeifDecodeBudget::OUTPUT_PIXELS;
}

} // namespace cmcheck
