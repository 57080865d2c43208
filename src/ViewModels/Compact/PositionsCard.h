#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

class PetStore;

// The compact positions card: every holding, the largest stored value first,
// with today's change. Three rows show; the rest scroll.
namespace PositionsCard {

inline constexpr int rowHeight = 24;
inline constexpr int maximumVisibleRows = 3;
// Room between the changes' "%" and the scroll bar while the list scrolls.
inline constexpr int scrollBarGap = 6;

struct Row {
    QUuid id;
    QString name;
    // Today's change in percent; none without a live price.
    std::optional<double> change;
    std::optional<double> price;
    QString changeText;
    // What a screen reader says: name, price when there is one, change.
    QString accessibleText;
};

// Ordered by the stored value, not the live one: a row moves only when its holding is edited.
QList<Row> rows(const PetStore &store);

// 1 to 3: the list keeps one row's height even when empty.
int visibleRowCount(qsizetype positions);
int listHeight(qsizetype positions);
// More holdings than rows: the header shows the scroll hint.
bool showsScrollHint(qsizetype positions);

} // namespace PositionsCard
