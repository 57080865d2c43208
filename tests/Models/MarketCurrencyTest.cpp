/*
 * Checks which currency a stock symbol implies and how an amount in it is written as short text.
 * The signed form shortens with K, M and B on both sides of zero, whereas the plain form leaves
 * negative amounts unshortened.
 */
#include "Models/MarketCurrency.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace MarketCurrencyFormat;

TEST(MarketCurrency, symbolIsTrimmedBeforeItsPrefixIsRead)
{
    EXPECT_EQ(forSymbol(u" \n usAAPL \t"_s), MarketCurrency::usd);
    EXPECT_EQ(forSymbol(u"HK00700"_s), MarketCurrency::hkd);
    for (const QString &symbol : {u"sz000001"_s, u"bj430047"_s, QString(), u"xyz"_s})
        EXPECT_EQ(forSymbol(symbol), MarketCurrency::cny) << symbol.toStdString();
}

TEST(MarketCurrency, signedCompactAmounts)
{
    // The unit is chosen before rounding, so 999.995 stays below K and prints as 1000, and 999999
    // prints as 1000K rather than 1M. Zero gets no sign, but -0.004 keeps its minus after rounding
    // to 0.
    struct Case {
        double amount;
        MarketCurrency currency;
        const char *text;
    } cases[] = {
        {0, MarketCurrency::cny, "0 CNY"},
        {12.3456, MarketCurrency::cny, "+12.35 CNY"},
        {500, MarketCurrency::usd, "+500 USD"},
        {999.995, MarketCurrency::cny, "+1000 CNY"},
        {1000, MarketCurrency::cny, "+1K CNY"},
        {1234.5, MarketCurrency::usd, "+1.23K USD"},
        {-2500, MarketCurrency::hkd, "-2.5K HKD"},
        {999999, MarketCurrency::usd, "+1000K USD"},
        {1500000, MarketCurrency::cny, "+1.5M CNY"},
        {2000000000, MarketCurrency::cny, "+2B CNY"},
        {-0.004, MarketCurrency::cny, "-0 CNY"},
        {2.675, MarketCurrency::cny, "+2.68 CNY"},
        {0.125, MarketCurrency::cny, "+0.12 CNY"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatSigned(c.currency, c.amount).toStdString(), c.text) << c.amount;
}

TEST(MarketCurrency, unsignedFormatKeepsNegativesWhole)
{
    EXPECT_EQ(format(MarketCurrency::cny, -5000).toStdString(), "-5000 CNY");
    // B is the largest unit, so its number may pass 1000.
    EXPECT_EQ(format(MarketCurrency::cny, 1234567890123.0).toStdString(), "1234.57B CNY");
}
