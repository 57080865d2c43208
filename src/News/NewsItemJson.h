#pragma once

#include "Models/News.h"
#include "News/NewsFetch.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

// News items and fetch outcomes as JSON, for inspecting what a source gave
// (the probe, recorded expectations). Times are ISO 8601 UTC with
// milliseconds, or "distantPast"; a missing link is null.
namespace NewsItemJson {

QJsonObject encode(const StockNews &item);
QJsonArray encode(const QList<StockNews> &items);
// {"items": [...]} or {"error": "<kind>"}.
QJsonObject encode(const NewsFetchResult &result);

// The inverse of encode(item): "link" and "isImportant" may be left out.
// Throws Json::DecodeError.
StockNews decode(const QJsonValue &value);
QList<StockNews> decodeList(const QJsonValue &value);

} // namespace NewsItemJson
