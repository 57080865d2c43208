/*
 * Derives the stage's texts and colours and the rows of the holdings card from the view and the
 * store. In popoverRows() one optional change per holding drives the row's text, colour and chart
 * seed, so the three cannot disagree. The rows are copies of the moment and must be built again
 * when prices or preferences change.
 */
#include "ViewModels/Stage/PetStage.h"
#include "Foundation/Numbers.h"

#include "ViewModels/Shell/MainViewModel.h"
#include "ViewModels/Shared/MarketFormatting.h"
#include "Pet/PetDebugState.h"
#include "Store/PetStore.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace PetStage {

QString hint()
{
    return u"把鼠标放到宠物身上看看"_s;
}

QString shareButtonTitle()
{
    return u"晒收益"_s;
}

QString shareButtonToolTip()
{
    return u"生成收益分享图"_s;
}

QString lockBadgeText()
{
    return u"演示收益率锁定中"_s;
}

QString popoverTitle()
{
    return u"主要持仓"_s;
}

QString popoverSortNote()
{
    return u"按市值排序"_s;
}

QColor returnColor(const MainViewModel &view)
{
    return MarketColorPalette::of(view.store().preferences().priceColorStyle()).color(view.displayReturnValue());
}

bool showsLockBadge(const MainViewModel &view)
{
    return view.debugState().overrideEnabled();
}

QString marketValueText(double value)
{
    if (!std::isfinite(value))
        return u"市值 ¥--"_s;
    // "%.0f" of the cut value writes any finite double exactly, without an
    // integer conversion; adding 0 turns the -0 of -0.99 into 0.
    return u"市值 ¥"_s + Numbers::fixed(std::trunc(value) + 0.0, 0);
}

QList<PopoverRow> popoverRows(const PetStore &store)
{
    // One palette serves the whole list, so every row follows the same price colour style.
    const MarketColorPalette palette = MarketColorPalette::of(store.preferences().priceColorStyle());
    QList<PopoverRow> rows;
    const QList<Position> top = store.news().topPositions();
    for (qsizetype index = 0; index < top.size(); ++index) {
        const Position &position = top[index];
        PopoverRow row;
        row.id = position.id;
        row.name = position.name;
        row.marketValueText = marketValueText(position.value);
        auto change = store.displayableTodayChange(position);
        // A change that is not a number is no reading at all.
        if (change && !std::isfinite(*change))
            change.reset();
        // From here on the change is either finite or absent, which is why the check above has to
        // come before the text, colour and seed are taken from it.
        row.change = change;
        row.changeText = MarketFormatting::percent(change);
        row.colour = palette.color(change);
        // Without a reading the seed is 0, the same as for a change of exactly 0; only the text
        // and colour can tell them apart.
        row.chartSeed = change.value_or(0);
        row.showsDivider = index > 0;
        // Joined from the finished texts, so it must come after both are set.
        row.accessibleText = row.name + u"，"_s + row.marketValueText + u"，今日 "_s + row.changeText;
        rows.append(row);
    }
    return rows;
}

} // namespace PetStage
