#pragma once

#include "MainView/IntradayChart.h"
#include "MainView/MarketFormatting.h"
#include "MainView/SessionTag.h"

#include <QList>
#include <QUuid>

class PetStore;

// What the market tab's stand-in shows until the position table is built:
// one line per holding, in the user's order, with its name, session tag,
// price and day change (both pulsing cells) and its intraday chart.
namespace MarketPreview {

struct Row {
    QUuid id;
    QString name;
    QString priceText;
    std::optional<double> price;
    QString changeText;
    std::optional<double> change;
    QColor changeColor;
    bool hasDisplayableChange = false;
    SessionTag::Look tag;
    IntradayChart::Input chart;
};

QList<Row> rows(const PetStore &store, const MarketColorPalette &palette, bool compact, const QDateTime &now);

} // namespace MarketPreview
