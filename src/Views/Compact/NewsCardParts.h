#pragma once

#include "ViewModels/Compact/NewsCard.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

// A bezel-less button of one glyph in the news card: refresh, hide all,
// hide one. Its help text is its tooltip and its accessible name.
class CardGlyphButton final : public QAbstractButton {
    Q_OBJECT
public:
    CardGlyphButton(const QString &symbol, int glyphPixels, int side, double opacity, const QString &help,
                    QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    int m_glyphPixels;
    int m_side;
    double m_opacity;
};

// An item's title: up to two lines, cut off with "…" beyond; the whole text
// takes the click.
class NewsTitleButton final : public QAbstractButton {
    Q_OBJECT
public:
    NewsTitleButton(const QString &title, int width, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    // The lines as drawn.
    QStringList lines() const { return m_lines; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_lines;
    int m_lineHeight;
};

// One item of the news card: its topic and time, its title, its source (when
// it has one) and a hide button; a thin line above every row but the first.
class NewsRowView final : public QWidget {
    Q_OBJECT
public:
    NewsRowView(const NewsCard::Row &row, int width, QWidget *parent = nullptr);

    const NewsCard::Row &row() const { return m_row; }
    NewsTitleButton *titleButton() const { return m_title; }
    CardGlyphButton *hideButton() const { return m_hide; }

signals:
    void titleClicked(const StockNews &item);
    void hideClicked(const StockNews &item);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    NewsCard::Row m_row;
    NewsTitleButton *m_title;
    CardGlyphButton *m_hide;
};
