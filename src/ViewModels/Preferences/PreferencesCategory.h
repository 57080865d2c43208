#pragma once

#include "Foundation/Enumerations.h"

#include <QString>

// The four categories of the settings window, in sidebar order.
enum class PreferencesCategory { market, news, pet, privacy };

template<>
struct EnumTraits<PreferencesCategory> {
    static constexpr std::array<EnumCase<PreferencesCategory>, 4> cases{{
        {PreferencesCategory::market, QLatin1StringView("market"), u"行情与持仓"},
        {PreferencesCategory::news, QLatin1StringView("news"), u"资讯设置"},
        {PreferencesCategory::pet, QLatin1StringView("pet"), u"宠物反馈"},
        {PreferencesCategory::privacy, QLatin1StringView("privacy"), u"隐私与数据"},
    }};
};

namespace PreferencesCategories {

// The sidebar row's and the header's title.
QString title(PreferencesCategory category);
// The line under the header's title.
QString subtitle(PreferencesCategory category);
// The symbol of the row and the header tile, by its symbol name.
QString icon(PreferencesCategory category);

} // namespace PreferencesCategories
