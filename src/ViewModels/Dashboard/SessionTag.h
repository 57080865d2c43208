#pragma once

#include "Market/MarketSessionBadge.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

// The capsule that names a holding's trading phase in its row, and the
// holding's page on the stock community site, which its chart opens.
namespace SessionTag {

// How one tag looks: the phase's label in its colour on a capsule of the
// same colour (fill at 13 %, rim at 24 % of it), the market and the phase's
// explanation as its tooltip. Compact tags (the small window) are smaller.
struct Look {
    MarketSessionPhase phase = MarketSessionPhase::unknown;
    QString text;
    QColor color;
    QColor fill;
    QColor border;
    double fontSize = 8;
    double horizontalPadding = 5;
    double verticalPadding = 2;
    // The text may shrink to this share of its size before it is cut.
    double minimumScale = 0.75;
    // "<market> · <detail>".
    QString tooltip;

    bool operator==(const Look &other) const = default;
};

Look look(const MarketSessionBadge &badge, bool compact);
// The phase of the symbol's market at that instant (an unknown or missing
// symbol gives the unknown phase, so a tag always shows something).
Look marketSessionTag(const std::optional<QString> &symbol, bool compact, const QDateTime &at);

} // namespace SessionTag

namespace StockCommunityLink {

// The holding's quote page on the community site ("/S/" + code), or its
// search page ("/k?q=" + the symbol) when no code can be derived; none for
// a missing or blank symbol. The code is percent-encoded as one path
// segment ("/" included), so no symbol can point the link elsewhere on the
// site; a code that is only "." or ".." gives no link.
std::optional<QUrl> xueqiuURL(const std::optional<QString> &symbol);
// The same on the site at `site` (scheme, host and any path prefix).
std::optional<QUrl> xueqiuURL(const std::optional<QString> &symbol, const QUrl &site);

} // namespace StockCommunityLink
