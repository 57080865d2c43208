#pragma once

#include "Store/Import/ScreenshotHoldings.h"

#include <QRegularExpression>
#include <QStringList>

// Rows a screenshot's table left out, as the tests write them: by the label a
// note gives them ("招商银行", "涨跌幅 +0.44% 的一行", "代码 600900 的一行").
namespace TestUnreadRows {

inline QList<PositionScreenshotOCR::UnreadRow> fromLabels(const QStringList &labels)
{
    static const QRegularExpression byChange(QStringLiteral("^涨跌幅 (\\S+) 的一行$"));
    static const QRegularExpression byCode(QStringLiteral("^代码 (\\S+) 的一行$"));
    QList<PositionScreenshotOCR::UnreadRow> rows;
    for (const QString &label : labels) {
        PositionScreenshotOCR::UnreadRow row;
        if (const auto change = byChange.match(label); change.hasMatch())
            row.changeText = change.captured(1);
        else if (const auto code = byCode.match(label); code.hasMatch())
            row.code = code.captured(1);
        else
            row.name = label;
        rows.append(row);
    }
    return rows;
}

} // namespace TestUnreadRows
