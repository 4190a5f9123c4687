#pragma once

#include <QStringView>

#include <array>

namespace cmcheck::PictureColumn {

// The columns of the picture list, in order: the twelve the list has always had, the print
// readiness columns, the number of prints of each picture, the size it is printed at, then the
// file's folder relative to the folder listed ("" for its own files).
inline constexpr int NAME = 0;
inline constexpr int WIDTH_PX = 1;
inline constexpr int HEIGHT_PX = 2;
inline constexpr int WIDTH_CM = 3;
inline constexpr int HEIGHT_CM = 4;
inline constexpr int PIXELS_PER_CM = 5;
inline constexpr int PIXEL_FORMAT = 6;
inline constexpr int DPI_X = 7;
inline constexpr int DPI_Y = 8;
inline constexpr int PATH = 9;
inline constexpr int SIZE_NAME = 10;
inline constexpr int COST = 11;
inline constexpr int RESOLUTION_SOURCE = 12;
inline constexpr int EFFECTIVE_PPI = 13;
inline constexpr int QUALITY = 14;
inline constexpr int SUGGESTED_SIZE = 15;
inline constexpr int QUANTITY = 16;
inline constexpr int PRINT_SIZE = 17;
inline constexpr int FOLDER = 18;
inline constexpr int COUNT = 19;

// The twelve columns a plain scan export writes.
inline constexpr int BASIC_COUNT = 12;
// The print readiness columns, from RESOLUTION_SOURCE on.
inline constexpr int READINESS_COUNT = 4;

// Header captions, as the list shows them and the exports write them.
inline constexpr std::array<QStringView, COUNT> CAPTIONS { u"图片名称", u"宽PX", u"高PX", u"宽CM", u"高CM",
    u"像素/厘米", u"像素格式", u"像素/英寸", u"垂直分辨率", u"图片路径", u"对应尺寸名称", u"成本",
    u"分辨率来源", u"印刷精度", u"清晰度", u"建议尺寸", u"份数", u"冲印尺寸", u"文件夹" };

// Machine-readable names of the same columns (JSON keys).
inline constexpr std::array<const char*, COUNT> KEYS { "name", "widthPx", "heightPx", "widthCm", "heightCm",
    "pixelsPerCm", "pixelFormat", "dpiX", "dpiY", "path", "sizeName", "cost", "resolutionSource",
    "effectivePpi", "quality", "suggestedSize", "quantity", "printSize", "folder" };

} // namespace cmcheck::PictureColumn
