#pragma once

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QSize>
#include <QString>

// Made-up broker-app holdings pages for testing screenshot recognition: the
// layouts, labels and number styles of common Chinese trading apps, drawn in
// Noto Sans CJK SC, with rows whose names, market values and day changes we
// know. No row belongs to anybody.
namespace OcrFixtures {

enum class Layout {
    // Name over market value in the first column, day change under the price
    // (two text lines per holding).
    phoneTwoLine,
    // Name, market value and day change on one line, the code under the name.
    phoneOneLine,
    // A desktop client's table, one line per holding, the code in the last column.
    desktopTable,
};

enum class Theme { light, dark };

struct Holding {
    QString name;
    QString code; // as the app shows it ("600519", "00700", "AAPL")
    double value = 0;  // market value as shown, two decimals
    double change = 0; // day change in percent, two decimals
    double quantity = 0;
    double price = 0;
};

struct Screen {
    QString id; // file name stem
    Layout layout = Layout::phoneTwoLine;
    Theme theme = Theme::light;
    QSize size;
    QList<Holding> holdings;

    // Whether the codes are printed on the page.
    bool showsCodes() const { return layout != Layout::phoneTwoLine; }
};

// The standard set: phone and desktop sizes, light and dark.
QList<Screen> screens();

QImage render(const Screen &screen);

// {"imageSize": {"width", "height"}, "rows": [{"name", "value", "change"}],
//  "codes": [...]} with "codes" listing what the page prints.
QJsonObject expected(const Screen &screen);

// How the apps print numbers: "12,345.60", "+1.23%" and "-0.85%".
QString groupedAmount(double value, bool withSign = false);
QString percent(double change);

} // namespace OcrFixtures
