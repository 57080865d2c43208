#pragma once

#include "ViewModels/Editors/NumberInput.h"
#include "Models/Position.h"
#include "Store/Import/ScreenshotImport.h"

#include <QList>
#include <QString>
#include <QStringList>

// The review of imported rows in the positions editor: what its header,
// cards and footer say, and what applying them would leave out.
namespace ImportReview {

// A row has a code when its code, trimmed, is not empty.
bool hasCode(const Position &row);
int missingCodeCount(const QList<Position> &rows);

// "3 条": every row, with a code or not.
QString rowCountText(qsizetype rows);
// The header's message turns orange while a code is missing.
bool messageIsWarning(const QList<Position> &rows);
// "还有 2 条需要手动输入证券代码".
QString missingCodesText(int count);
QString applyTitle(bool isResolvingImportedSymbols);

// The held holdings (other than US ones) that no row stands for, by name:
// applying keeps them unless the user asks for their removal
// (ScreenshotImport::missingHoldingsNote says which).
QStringList missingHoldingNames(const QList<Position> &rows, const QList<Position> &positions);

// The cards' number fields: the market value as read (up to three decimals,
// zero or more) and the day change (any sign, up to three decimals).
NumberFieldRule valueRule();
NumberFieldRule changeRule();

} // namespace ImportReview
