#pragma once

#include <QStringView>

// The texts of the side panel "广告位置"; the window's other texts are in messages.h.
namespace cmcheck::Message {

inline constexpr QStringView SIDE_PANEL = u"广告位置";
inline constexpr QStringView LINK_TEMPLATES = u"查看最新影楼模版";
inline constexpr QStringView LINK_PHOTOSHOP = u"PS最新版本/安装";
inline constexpr QStringView LINK_POSES = u"查看拍照姿势样片";
inline constexpr QStringView LINK_CUTOUT = u"影楼专用自动抠图软件    及教程";
inline constexpr QStringView LINK_LIGHTROOM = u"LR最新版本/安装";
inline constexpr QStringView LINK_SIDE_JOBS = u"有时间去接些私活";
inline constexpr QStringView LINK_CHILDREN = u"儿童设计师专栏";
inline constexpr QStringView LINK_WEDDING = u"婚纱设计师专栏";
inline constexpr QStringView LINK_FRAMES = u"摆台相框厂家直销";
// In the QR code's place while the community address is not a network address.
inline constexpr QStringView COMMUNITY_NOT_SET = u"请在 cmcheck.ini 中填写社群地址";
// Addresses in cmcheck.ini [links] that are not opened, one "key=value" a line after this.
inline constexpr QStringView LINKS_REFUSED = u"cmcheck.ini 的 [links] 中以下地址未采用（只能是 http/https "
                                             u"地址或随程序附带的页面），已改用默认地址：";
// Each line followed by an empty one.
inline constexpr QStringView SCAN_QR_CODE = u"扫描二维码\n\n加入设计师接单群\n\n";
inline constexpr QStringView ADVERTISE_HERE = u"广告位置招租：\n\n联系方式见使用教程\n\n承接软件定制\n\n";

} // namespace cmcheck::Message
