#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// One index on the dashboard's index bar.
struct WatchIndex {
    QString symbol;
    QString name;

    QString id() const { return symbol; }
    bool operator==(const WatchIndex &other) const = default;

    // Throws Json::DecodeError.
    static WatchIndex decode(const QJsonValue &value);
    QJsonObject encode() const;
};

namespace WatchIndices {
// Throws Json::DecodeError; an entry whose symbol is blank is left out.
QList<WatchIndex> decode(const QByteArray &json);
QByteArray encode(const QList<WatchIndex> &indices);
} // namespace WatchIndices

struct IndexGroup {
    QString title;
    QList<WatchIndex> items;

    QString id() const { return title; }
};

namespace IndexCatalog {
const QList<IndexGroup> &groups();
const QList<WatchIndex> &all();
// The first five A-share indices: a first start, a reset, and an empty watch list.
const QList<WatchIndex> &defaults();
} // namespace IndexCatalog

// One hit of the stock search.
struct StockSearchResult {
    QString market;   // as the service gives it, any case
    QString code;
    QString name;
    QString category; // the service's instrument category code

    bool operator==(const StockSearchResult &other) const = default;

    QString id() const { return symbol(); }
    // "us" + first non-empty piece of the code before "." upper-cased, else market + code.
    QString symbol() const;
    QString marketName() const;
    QString instrumentName() const;
    bool isSupportedInstrument() const;
    // The service's index category ("ZS"): an index can be watched, never held.
    bool isIndex() const;
};
