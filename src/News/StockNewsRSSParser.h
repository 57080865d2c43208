#pragma once

#include "Models/News.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QXmlStreamReader;

// Reads an RSS 2.0 feed into news items that all carry one stock label. Ready
// for a feed that delivers RSS; no source does today. Items get the feed's
// own guid (else link) as id, with no source prefix.
//
// The reader never fetches anything: external entities and DTDs are not
// resolved, and an entity may expand to at most kEntityExpansionLimit
// characters. CDATA text is not collected.
class StockNewsRSSParser {
public:
    static constexpr int kEntityExpansionLimit = 1024;

    // Items completed before the end of the document or before the first
    // fault in it, in document order.
    static QList<StockNews> parse(const QByteArray &data, const QString &stock);

    explicit StockNewsRSSParser(QString stock);

    // The reader's events.
    void didStartElement(const QString &name);
    void foundCharacters(const QString &text);
    void didEndElement(const QString &name);

    const QList<StockNews> &items() const { return m_items; }

    // "Wed, 13 Mar 2024 07:37:30 GMT" (RFC 822; zone GMT, UT, UTC, Z, the
    // US zones or ±hhmm); the distant past for anything else.
    static QDateTime parsedPublicationDate(const QString &text);

private:
    void completeItem();

    const QString m_stock;
    bool m_insideItem = false;
    QString m_currentText;
    QString m_title;
    QString m_link;
    QString m_guid;
    QString m_source;
    QString m_publishedAt;
    QList<StockNews> m_items;
};
