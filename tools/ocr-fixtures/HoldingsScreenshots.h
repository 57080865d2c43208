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

// How a page is drawn beyond its layout: fonts, sizes, colours, signs.
struct Look {
    QString font = QStringLiteral("Noto Sans CJK SC"); // labels and names
    QString figureFont;           // numbers; empty: the same font
    bool boldNames = true;
    double textScale = 1;         // the rows' text and height against the standard layout
    bool gainIsGreen = false;     // as western apps: gains green, losses red
    QString minus = QStringLiteral("-"); // the sign of negative figures
    int nameLimit = 0;            // names wider than this (a Han character counts two) are cut with "…"; 0: never
};

// How the page is saved: PNG, or JPEG at a quality.
struct Encoding {
    QByteArray format = "png";
    int quality = -1;
};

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
    Look look;
    Encoding encoding;
    QString style; // the family of pages it belongs to, for reporting

    // Whether the codes are printed on the page.
    bool showsCodes() const { return layout != Layout::phoneTwoLine; }
};

// The standard set: phone and desktop sizes, light and dark.
QList<Screen> screens();

// The varied set: many page styles (themes, colour conventions, layouts,
// fonts and sizes, phone widths from 1080 to 1290 pixels and desktop
// windows), each at several sizes and some saved as JPEG, with names holding
// digits and Latin letters, names cut with "…", values from 0.01 to
// 9,999,999.99 and every minus sign. Over 300 holdings in all.
QList<Screen> variedScreens();

QImage render(const Screen &screen);

// The page as its file holds it: rendered, then encoded as the screen says
// (JPEG's losses included) and decoded again.
QByteArray encoded(const Screen &screen);
QImage saved(const Screen &screen);

// The file name of a page: its id and the encoding's suffix.
QString fileName(const Screen &screen);

// The name as the page prints it (cut with "…" when too wide) and as the
// import should read it (the cut part without "…").
QString printedName(const Screen &screen, const Holding &holding);
QString readableName(const Screen &screen, const Holding &holding);

// {"imageSize": {"width", "height"}, "rows": [{"name", "value", "change"}],
//  "codes": [...]} with "codes" listing what the page prints.
QJsonObject expected(const Screen &screen);

// How the apps print numbers: "12,345.60", "+1.23%" and "-0.85%".
QString groupedAmount(double value, bool withSign = false, const QString &minus = QStringLiteral("-"));
QString percent(double change, const QString &minus = QStringLiteral("-"));

} // namespace OcrFixtures
