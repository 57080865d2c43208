/*
 * gtest finds these overloads by argument-dependent lookup, so they stand in the global namespace
 * beside the Qt types.
 */
#pragma once

// Readable gtest failure messages for Qt types. Force-included into every test.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <ostream>

inline void PrintTo(const QString &value, std::ostream *os)
{
    *os << '"' << value.toStdString() << '"';
}

inline void PrintTo(const QByteArray &value, std::ostream *os)
{
    *os << '"' << value.toStdString() << '"';
}

// Items are not quoted: the single item "a, b" prints like the two items "a" and "b".
inline void PrintTo(const QStringList &value, std::ostream *os)
{
    *os << '[' << value.join(QStringLiteral(", ")).toStdString() << ']';
}

// Printed in UTC, so equal instants read alike whatever their zones.
inline void PrintTo(const QDateTime &value, std::ostream *os)
{
    *os << value.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

inline void PrintTo(const QUrl &value, std::ostream *os)
{
    *os << value.toString().toStdString();
}
