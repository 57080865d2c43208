/*
 * Holds the built-in pets as one constant table and hands out read-only views of it. A pet's
 * position is its place in that table counted from 1, and the featured and removed lists name pets
 * by position alone. Moving, inserting or deleting a row can therefore change which pets those
 * lists mean. The spans and the pointers from find() refer to static storage, so they stay valid
 * for the whole run and nobody frees them.
 */
#include "Pet/PetSkinCatalog.h"

namespace PetSkinCatalog {

namespace {

using C = PetSkinCategory;

// Frame groups of the character skins; the drawn frames follow them.
constexpr PetSkinSpec kStandard{6, 9, 8, 8};
// With 6 happy or sad frames and 6 idle ones, a strong mood loops in 12 frames, against 15 or 14
// for kStandard.
constexpr PetSkinSpec kQuick{6, 6, 6, 8};
// No running frames, so SpritePetMascot::currentSkinFrame() skips its walking branch and goes on
// with idle or mood frames while the pet moves.
constexpr PetSkinSpec kRooted{6, 6, 6, 0};

// The robot has no spec because it is drawn and not made of sprites. mech and polar have one, but
// SpritePetMascot chooses their mood frames from its own band tables. New rows belong at the end,
// where they leave existing positions alone.
constexpr Entry kEntries[] = {
    {QLatin1StringView("robot"), u"行情机器人", u"红涨绿跌随行情变身，元气担当", std::nullopt, C::character, true},
    {QLatin1StringView("mech"), u"涨跌机甲", u"七档收益动作：奔跑、跳跃、攻击、滑倒", PetSkinSpec{10, 10, 10, 0}, C::character, false},
    {QLatin1StringView("polar"), u"红绿北极熊", u"八档收益动作：欢跑、投掷、受击、眩晕", PetSkinSpec{12, 12, 10, 0}, C::cute, false},
    {QLatin1StringView("mochicat"), u"麻薯猫", u"软软糯糯，红盘绿盘都抱抱", kStandard, C::cute, true},
    {QLatin1StringView("inkpup"), u"墨点狗", u"身上的墨点，是记满的K线笔记", kStandard, C::cute, false},
    {QLatin1StringView("hopbun"), u"跳跳兔", u"涨一点就蹦三下", kStandard, C::cute, false},
    {QLatin1StringView("froggo"), u"呱呱蛙", u"呱一声，消息面到了", kStandard, C::cute, false},
    {QLatin1StringView("tuantuan"), u"团团", u"黑白分明，心里有数", kStandard, C::cute, false},
    {QLatin1StringView("chestnut"), u"栗子刺猬", u"外面扎手，里面软乎乎", kStandard, C::cute, false},
    {QLatin1StringView("baozi"), u"包子君", u"皮薄馅大，仓位刚刚好", kStandard, C::character, false},
    {QLatin1StringView("riceball"), u"饭团团", u"吃饱了才有力气盯盘", kStandard, C::character, false},
    {QLatin1StringView("mogu"), u"蘑菇丁", u"雨后一夜，冒出新行情", kStandard, C::character, false},
    {QLatin1StringView("piaopiao"), u"飘飘", u"震荡市里飘来飘去", kStandard, C::character, false},
    {QLatin1StringView("huohuo"), u"小火苗", u"行情火热，我更火热", kStandard, C::character, false},
    {QLatin1StringView("lantern"), u"灯笼宝", u"红红火火，照亮大盘", kStandard, C::character, false},
    {QLatin1StringView("beebuzz"), u"嗡嗡蜂", u"勤勤恳恳，积少成多", kStandard, C::cute, false},
    {QLatin1StringView("axolo"), u"六角娃", u"微笑面对每一根K线", kStandard, C::cute, false},
    {QLatin1StringView("renzai"), u"忍仔", u"悄悄潜伏，静待时机", kStandard, C::anime, false},
    {QLatin1StringView("knightlet"), u"小骑士", u"守住仓位，就是守住城池", kStandard, C::anime, false},
    {QLatin1StringView("cactuspot"), u"仙人球", u"扎根不动，守得住寂寞", kRooted, C::character, false},
    {QLatin1StringView("haloling"), u"光环丁", u"头顶光环，逢凶化吉", kQuick, C::anime, false},
    {QLatin1StringView("deerling"), u"鹿小角", u"一路长红，鹿鹿顺利", kQuick, C::cute, false},
    {QLatin1StringView("yunduo"), u"云朵朵", u"云卷云舒，淡定持有", kQuick, C::character, false},
    {QLatin1StringView("sealpup"), u"海豹崽", u"趴着看盘，心态最稳", kQuick, C::cute, false},
    {QLatin1StringView("slowshell"), u"慢慢龟", u"慢就是快，长期主义", kQuick, C::cute, false},
    {QLatin1StringView("gearbot"), u"齿轮仔", u"拧紧每一颗螺丝，算准每一笔账", kQuick, C::character, false},
    {QLatin1StringView("hongbao"), u"红包娃", u"天天都像收红包", kStandard, C::character, true},
    {QLatin1StringView("beanpup"), u"豆豆狗", u"摇着尾巴等开盘", kStandard, C::cute, true},
    {QLatin1StringView("yueling"), u"月铃", u"月光下，替你守着收盘价", kStandard, C::anime, true},
    {QLatin1StringView("puffowl"), u"绒绒鸮", u"夜盘也睁大眼睛", kStandard, C::cute, true},
    {QLatin1StringView("coinkid"), u"铜板仔", u"叮当一声，收益到账", kStandard, C::character, true},
    {QLatin1StringView("taotao"), u"桃桃", u"桃花运加财运，双倍快乐", kStandard, C::anime, true},
    {QLatin1StringView("piggybank"), u"金猪存存", u"每天喂一枚硬币，慢慢变胖", kStandard, C::character, true},
    {QLatin1StringView("witchlet"), u"小魔女", u"念个咒语：满屏飘红", kStandard, C::anime, true},
    {QLatin1StringView("emberfox"), u"火尾狐", u"机灵地嗅到每一次异动", kStandard, C::cute, true},
    {QLatin1StringView("bubbletea"), u"波波奶茶", u"一杯奶茶，一天好心情", kStandard, C::character, true},
    {QLatin1StringView("kittyhood"), u"猫耳兜", u"兜帽一戴，专心看盘", kStandard, C::anime, true},
    {QLatin1StringView("pengdou"), u"企鹅豆", u"一摇一摆，不追涨不杀跌", kStandard, C::cute, true},
    {QLatin1StringView("lucky_cat"), u"招财喵", u"左爪招财，右爪进宝", kStandard, C::character, true},
    {QLatin1StringView("juzi"), u"橘子酱", u"耳机一戴，快讯播报开始", kStandard, C::anime, true},
    {QLatin1StringView("cangcang"), u"仓仓鼠", u"腮帮子里囤满好股票", kStandard, C::cute, true},
    {QLatin1StringView("yuanbao"), u"元宝宝", u"招财进宝，元气满满", kStandard, C::character, true},
    {QLatin1StringView("xingbao"), u"星宝", u"闪闪发光，为你的持仓应援", kStandard, C::anime, true},
    {QLatin1StringView("cottonlamb"), u"棉花羊", u"不当韭菜，当一只快乐的羊", kStandard, C::cute, true},
    {QLatin1StringView("luckybag"), u"福袋", u"装满好运，逢低吸纳", kStandard, C::character, true},
    {QLatin1StringView("impling"), u"小恶魔", u"坏心眼只对空头使", kStandard, C::anime, true},
    {QLatin1StringView("sprout"), u"豆芽丁", u"发了芽的豆丁，天天向上", kStandard, C::character, true},
    {QLatin1StringView("chickpea"), u"小鸡豆", u"叽叽喳喳，报个喜讯", kStandard, C::cute, true},
};
// A row added or lost stops the build here, but two rows swapped go unnoticed and still upset the
// position lists below.
static_assert(std::size(kEntries) == 48);

// Counted from 1: 47 is kEntries[46], sprout, and 10 is kEntries[9], baozi. The order is kept as
// written.
constexpr int kFeatured[] = {47, 48, 10, 21, 31, 39};
// These are mech, polar and inkpup. Their rows stay so that find() still answers for their ids and
// later positions do not shift.
constexpr int kRemoved[] = {2, 3, 5};

} // namespace

std::span<const Entry> entries()
{
    return kEntries;
}

// Compares ids exactly, case included. An unknown or empty id gives nullptr, which the caller must
// check.
const Entry *find(QStringView id)
{
    for (const Entry &entry : kEntries)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

std::span<const int> featuredPositions()
{
    return kFeatured;
}

std::span<const int> removedPositions()
{
    return kRemoved;
}

} // namespace PetSkinCatalog
