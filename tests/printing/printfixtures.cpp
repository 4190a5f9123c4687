/*
 * Makes JPEGs, Exif blocks and ICC profiles in memory for print tests, and reads pixels and
 * profiles back out of finished JPEGs. The Exif and profile makers return plain bytes that a
 * PrintFixture can carry, and writePrintFixture puts them into the file; cameraExif in turn calls
 * it for its thumbnail. The profile makers all end in savedProfile, which also closes the profile.
 * The two readers share MemoryDecompressor. The C libraries hand out malloc memory, so results are
 * copied into Qt or standard containers and the buffers released by hand.
 */
#include "printfixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <lcms2.h>
#include <libexif/exif-data.h>

namespace cmcheck::test {

QByteArray writePrintFixture(const PrintFixture& fixture)
{
    jpeg_compress_struct cinfo {};
    jpeg_error_mgr errors {};
    // The standard handler ends the process on a libjpeg error, so a fixture that cannot be
    // written stops the test run and returns nothing.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    // A null buffer of size 0 makes jpeg_mem_dest allocate one itself and enlarge it as needed. It
    // belongs to this function, which frees it at the end.
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &bytes, &size);
    cinfo.image_width = static_cast<JDIMENSION>(fixture.width);
    cinfo.image_height = static_cast<JDIMENSION>(fixture.height);
    int components = 3;
    if (fixture.colours == PrintFixture::Colours::Cmyk) {
        components = 4;
        cinfo.in_color_space = JCS_CMYK;
    } else if (fixture.colours == PrintFixture::Colours::Gray) {
        components = 1;
        cinfo.in_color_space = JCS_GRAYSCALE;
    } else {
        cinfo.in_color_space = JCS_RGB;
    }
    cinfo.input_components = components;
    // Needs the input colour space set above and resets the other settings, so quality, sampling
    // and progression have to come after it. By default RGB is stored as YCbCr, while grey and
    // CMYK stay as they are.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, fixture.quality, TRUE);
    if (!fixture.subsampled) {
        // The default for colour pictures gives the first component factors of 2 by 2, which
        // halves the other two both ways. With 1 throughout, every component keeps its full
        // resolution.
        for (int c = 0; c < cinfo.num_components; ++c)
            cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    }
    // Leaves the first component at 2 across and 1 down, so colour is halved in width only.
    if (fixture.subsampled && fixture.halfAcrossOnly)
        cinfo.comp_info[0].v_samp_factor = 1;
    // The scan script is built from the number of components, so this has to follow the choice of
    // colour space.
    if (fixture.progressive)
        jpeg_simple_progression(&cinfo);
    // The density is stored in the JFIF header, so a ppi of 0 leaves out both. Unit 1 means dots
    // per inch.
    cinfo.write_JFIF_header = fixture.ppi > 0 ? TRUE : FALSE;
    cinfo.density_unit = 1;
    cinfo.X_density = cinfo.Y_density = static_cast<UINT16>(fixture.ppi);
    jpeg_start_compress(&cinfo, TRUE);
    // Markers must be written after jpeg_start_compress and before the first row. A single marker
    // takes at most 65533 bytes, which bounds the Exif block; the profile call below splits a
    // longer profile over several markers.
    if (!fixture.exif.isEmpty())
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(fixture.exif.constData()),
            static_cast<unsigned>(fixture.exif.size()));
    if (!fixture.icc.isEmpty())
        jpeg_write_icc_profile(&cinfo, reinterpret_cast<const JOCTET*>(fixture.icc.constData()),
            static_cast<unsigned>(fixture.icc.size()));
    std::vector<std::uint8_t> row(static_cast<std::size_t>(fixture.width * components));
    for (int y = 0; y < fixture.height; ++y) {
        for (int x = 0; x < fixture.width; ++x) {
            // Only the first samples are used, as many as there are components: a grey fixture
            // takes samples[0] alone.
            const Samples samples = fixture.pixel(x, y);
            for (int c = 0; c < components; ++c)
                row[static_cast<std::size_t>(x) * static_cast<std::size_t>(components)
                    + static_cast<std::size_t>(c)]
                    = samples[static_cast<std::size_t>(c)];
        }
        JSAMPROW rows[] = { row.data() };
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // bytes and size hold their final values only after this call. Destroying the compressor
    // leaves the buffer alone, so it can still be copied.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray written(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    std::free(bytes);
    return written;
}

namespace {

    void addAscii(ExifData* data, ExifIfd ifd, ExifTag tag, const char* text)
    {
        ExifEntry* entry = exif_entry_new();
        exif_content_add_entry(data->ifd[ifd], entry);
        // Exif text counts its closing zero, so "SC-24" is stored with a length of 6.
        const auto length = static_cast<unsigned>(std::strlen(text) + 1);
        entry->tag = tag;
        entry->format = EXIF_FORMAT_ASCII;
        entry->components = length;
        entry->size = length;
        entry->data = static_cast<unsigned char*>(std::malloc(length));
        std::memcpy(entry->data, text, length);
        // The content took its own reference when the entry was added; this gives up the one from
        // exif_entry_new. The malloc block goes with the entry.
        exif_entry_unref(entry);
    }

    // Takes over the profile and closes it, so a caller must not use the handle afterwards. The
    // first save, without a buffer, only reports the size needed.
    QByteArray savedProfile(cmsHPROFILE profile)
    {
        cmsUInt32Number size = 0;
        cmsSaveProfileToMem(profile, nullptr, &size);
        QByteArray bytes(static_cast<qsizetype>(size), '\0');
        cmsSaveProfileToMem(profile, bytes.data(), &size);
        cmsCloseProfile(profile);
        return bytes;
    }

    struct SamplerState {
        cmsHTRANSFORM toLab;
    };

    // Called for each grid point with ink amounts from 0 to 65535. Each of red, green and blue is
    // the light left by its ink and by black, squared: half cyan without black gives 0.5 * 0.5 =
    // 0.25 red, and full black gives 0 in all three. Returning TRUE lets the sampling go on.
    cmsInt32Number sampleCmyk(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
    {
        const auto* state = static_cast<const SamplerState*>(cargo);
        constexpr double FULL = 65535.0;
        const double k = 1.0 - in[3] / FULL;
        const double rgb[3] = { std::pow((1.0 - in[0] / FULL) * k, 2), std::pow((1.0 - in[1] / FULL) * k, 2),
            std::pow((1.0 - in[2] / FULL) * k, 2) };
        cmsCIELab lab {};
        cmsDoTransform(state->toLab, rgb, &lab, 1);
        // Version 2 profiles encode 16-bit Lab differently from version 4, so this has to match
        // the 2.1 set in squaredCmykProfile.
        cmsFloat2LabEncodedV2(out, &lab);
        return TRUE;
    }

    // A decompressor over a JPEG in memory, its header not yet read; let go with its holder.
    struct MemoryDecompressor {
        jpeg_decompress_struct cinfo {};
        jpeg_error_mgr errors {};

        explicit MemoryDecompressor(const QByteArray& jpeg)
        {
            cinfo.err = jpeg_std_error(&errors);
            jpeg_create_decompress(&cinfo);
            // libjpeg reads straight from the array without copying it, so the array must outlive
            // this object.
            jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                static_cast<unsigned long>(jpeg.size()));
        }
        // cinfo points at the errors member beside it, so a copy would refer to the other object's
        // handler and both would destroy the same decompressor.
        MemoryDecompressor(const MemoryDecompressor&) = delete;
        MemoryDecompressor& operator=(const MemoryDecompressor&) = delete;
        ~MemoryDecompressor() { jpeg_destroy_decompress(&cinfo); }
    };

} // namespace

QByteArray cameraExif(int orientation)
{
    ExifData* data = exif_data_new();
    exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_byte_order(data, EXIF_BYTE_ORDER_MOTOROLA);
    addAscii(data, EXIF_IFD_0, EXIF_TAG_MAKE, "Studio Camera Co");
    addAscii(data, EXIF_IFD_0, EXIF_TAG_MODEL, "SC-24");
    addAscii(data, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, "2026:05:01 10:20:30");
    ExifEntry* turn = exif_entry_new();
    // The entry must belong to a directory before it is initialised, because exif_entry_initialize
    // takes the byte order from the data it hangs in. The value is then written in that same
    // order.
    exif_content_add_entry(data->ifd[EXIF_IFD_0], turn);
    exif_entry_initialize(turn, EXIF_TAG_ORIENTATION);
    exif_set_short(turn->data, EXIF_BYTE_ORDER_MOTOROLA, static_cast<ExifShort>(orientation));
    exif_entry_unref(turn);
    // A thumbnail, which a print file must not carry on.
    const QByteArray thumbnail = writePrintFixture(sized(8, 8));
    // Allocated with malloc because exif_data_unref frees the thumbnail along with the rest.
    data->data = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(thumbnail.size())));
    std::memcpy(data->data, thumbnail.constData(), static_cast<std::size_t>(thumbnail.size()));
    data->size = static_cast<unsigned>(thumbnail.size());
    unsigned char* bytes = nullptr;
    unsigned size = 0;
    // The saved block already starts with the Exif identifier, so writePrintFixture can write it
    // as a marker unchanged.
    exif_data_save_data(data, &bytes, &size);
    exif_data_unref(data);
    QByteArray block(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    std::free(bytes);
    return block;
}

QByteArray adobeRgbProfile()
{
    const cmsCIExyY white { 0.3127, 0.3290, 1.0 };
    const cmsCIExyYTRIPLE primaries { { 0.64, 0.33, 1.0 }, { 0.21, 0.71, 1.0 }, { 0.15, 0.06, 1.0 } };
    // The exponent is 2.19921875. One curve serves the three channels and can be freed once the
    // profile is made, as the profile keeps its own copy.
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 563.0 / 256.0);
    cmsToneCurve* curves[3] = { gamma, gamma, gamma };
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(gamma);
    return savedProfile(profile);
}

QByteArray cameraSrgbProfile()
{
    const cmsCIExyY white { 0.3127, 0.3290, 1.0 };
    const cmsCIExyYTRIPLE primaries { { 0.64, 0.33, 1.0 }, { 0.30, 0.60, 1.0 }, { 0.15, 0.06, 1.0 } };
    constexpr int STEPS = 1024;
    std::array<cmsUInt16Number, STEPS> table {};
    for (std::size_t i = 0; i < table.size(); ++i) {
        const double encoded = static_cast<double>(i) / (STEPS - 1);
        // Up to 0.04045 the sRGB curve is a straight line, which covers entries 0 to 41. Entry 41
        // is 0.0401 encoded and 0.0031 linear, stored as 203; entry 1023 is stored as 65535.
        const double linear = encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
        table[i] = static_cast<cmsUInt16Number>(std::lround(linear * 65535));
    }
    cmsToneCurve* curve = cmsBuildTabulatedToneCurve16(nullptr, STEPS, table.data());
    cmsToneCurve* curves[3] = { curve, curve, curve };
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    cmsSetProfileVersion(profile, 2.1);
    return savedProfile(profile);
}

QByteArray squaredCmykProfile()
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    SamplerState state { cmsCreateTransform(
        srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0) };
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 2.1);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
    // 17 steps for each of four inks make 83521 grid points, with three Lab values at each.
    constexpr cmsUInt32Number GRID = 17;
    cmsStage* table = cmsStageAllocCLut16bit(nullptr, GRID, 4, 3, nullptr);
    // Calls sampleCmyk while filling the table, so the transform in state must live until this
    // returns.
    cmsStageSampleCLut16bit(table, sampleCmyk, &state, 0);
    cmsPipelineInsertStage(pipeline, cmsAT_BEGIN, table);
    // The tag gets a copy of the pipeline, which is why it can be freed below, together with the
    // table it took over. Only the way from CMYK to Lab is written, so the profile serves as a
    // source and not as a target.
    cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipelineFree(pipeline);
    cmsDeleteTransform(state.toLab);
    cmsCloseProfile(srgb);
    cmsCloseProfile(lab);
    return savedProfile(profile);
}

QByteArray iccProfileOf(const QByteArray& jpeg)
{
    MemoryDecompressor decompressor(jpeg);
    jpeg_decompress_struct& cinfo = decompressor.cinfo;
    // Has to come before the header is read, since markers not asked for by then are skipped.
    jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    JOCTET* icc = nullptr;
    unsigned length = 0;
    QByteArray profile;
    // Without a profile icc stays null, the free below does nothing and an empty array is
    // returned.
    if (jpeg_read_icc_profile(&cinfo, &icc, &length) == TRUE)
        profile = QByteArray(reinterpret_cast<const char*>(icc), static_cast<qsizetype>(length));
    std::free(icc);
    return profile;
}

std::vector<std::uint8_t> decodeRgb(const QByteArray& jpeg, int& width, int& height)
{
    MemoryDecompressor decompressor(jpeg);
    jpeg_decompress_struct& cinfo = decompressor.cinfo;
    jpeg_read_header(&cinfo, TRUE);
    // Reading the header chooses a default output, so this must follow it and precede the start.
    // YCbCr and grey are converted to RGB; libjpeg has no such conversion for CMYK and stops with
    // an error.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    width = static_cast<int>(cinfo.output_width);
    height = static_cast<int>(cinfo.output_height);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 3));
    while (cinfo.output_scanline < cinfo.output_height) {
        // Rows are packed without padding: at a width of 10, row 2 starts at byte 60. Each read
        // moves output_scanline on, which ends the loop.
        JSAMPROW rows[] = { pixels.data()
            + static_cast<std::size_t>(cinfo.output_scanline) * static_cast<std::size_t>(width) * 3 };
        jpeg_read_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_decompress(&cinfo);
    return pixels;
}

// Takes linear light and returns an unrounded value from 0 to 255. Colours outside sRGB, below 0
// or above 1 after a matrix, are clamped first.
double srgbEncoded(double linear)
{
    linear = std::clamp(linear, 0.0, 1.0);
    return 255.0 * (linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055);
}

// Works out by matrix, without lcms, what the Adobe RGB colour 150, 100, 60 looks like in sRGB:
// about 167, 100 and 55. Red moves by some 17 steps, so a conversion left out would show clearly.
std::array<double, 3> adobeInSrgb()
{
    const double adobe[3] = { 150, 100, 60 };
    double linear[3];
    for (int c = 0; c < 3; ++c)
        linear[c] = std::pow(adobe[c] / 255.0, 563.0 / 256.0);
    const double x = 0.5767309 * linear[0] + 0.1855540 * linear[1] + 0.1881852 * linear[2];
    const double y = 0.2973769 * linear[0] + 0.6273491 * linear[1] + 0.0752741 * linear[2];
    const double z = 0.0270343 * linear[0] + 0.0706872 * linear[1] + 0.9911085 * linear[2];
    return { srgbEncoded(3.2404542 * x - 1.5371385 * y - 0.4985314 * z),
        srgbEncoded(-0.9692660 * x + 1.8760108 * y + 0.0415560 * z),
        srgbEncoded(0.0556434 * x - 0.2040259 * y + 1.0572252 * z) };
}

} // namespace cmcheck::test
