#pragma once

#include "Market/USExtendedSession.h"
#include "Models/Position.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// The three capsule buttons that choose which US extended session's recorded
// ticks the charts of US holdings fall back to. The selected one is the
// store's preferred session; the one running now carries a green dot.
namespace IntradaySessionPicker {

struct Button {
    USExtendedSession session;
    QString label;
    bool selected = false;
    bool running = false;
    QString tooltip;
    QColor text;
    QColor fill;
    QColor outline;

    bool operator==(const Button &other) const = default;
};

inline constexpr double spacing = 4;
inline constexpr double dotSide = 4;
inline constexpr double labelSpacing = 3;
inline constexpr double fontSize = 9;
inline constexpr double horizontalPadding = 7;
inline constexpr double verticalPadding = 3;
inline constexpr double outlineWidth = 0.75;

// "HH:mm" of minutes after midnight; from 1440 on "次日 HH:mm".
QString clockText(int minutes);
// "盘前 · 美东 04:00 – 09:30", or "盘前（进行中）· 美东 04:00 – 09:30" while it runs.
QString sessionHelp(USExtendedSession session, bool isActive);
// Overnight, pre-market, after-hours.
QList<Button> buttons(USExtendedSession preferred, std::optional<USExtendedSession> running);
QColor runningDotColor();
// Shown only while some holding's symbol begins with "us" in any case.
bool showsFor(const QList<Position> &positions);

} // namespace IntradaySessionPicker
