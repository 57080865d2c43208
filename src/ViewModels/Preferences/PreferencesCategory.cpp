/*
 * Maps a settings category to its display strings: the title is the enum's label, while subtitle
 * and symbol name are chosen here.
 */
#include "ViewModels/Preferences/PreferencesCategory.h"

using namespace Qt::Literals::StringLiterals;

namespace PreferencesCategories {

QString title(PreferencesCategory category)
{
    return Enum::label(category);
}

QString subtitle(PreferencesCategory category)
{
    // Without a default case the compiler can warn about a category that has no text; a value
    // outside the enum gets an empty string.
    switch (category) {
    case PreferencesCategory::market: return u"收益范围、颜色与行情源"_s;
    case PreferencesCategory::news: return u"新闻、通知与语音播报"_s;
    case PreferencesCategory::pet: return u"快捷按钮、收益动画与头顶气泡"_s;
    case PreferencesCategory::privacy: return u"本机数据与第三方说明"_s;
    }
    return {};
}

QString icon(PreferencesCategory category)
{
    switch (category) {
    case PreferencesCategory::market: return u"chart.line.uptrend.xyaxis"_s;
    case PreferencesCategory::news: return u"newspaper.fill"_s;
    case PreferencesCategory::pet: return u"pawprint.fill"_s;
    case PreferencesCategory::privacy: return u"lock.shield.fill"_s;
    }
    return {};
}

} // namespace PreferencesCategories
