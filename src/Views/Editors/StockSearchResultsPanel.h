#pragma once

#include "ViewModels/Editors/StockSearchPanel.h"

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

class BusySpinner;
class DebouncedStockSearch;
class SymbolView;
class PetStore;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// One hit of the stock search: its kind, name, code and market, and the add
// label. Pressing it adds the security, unless it is already held (then it
// is disabled).
class StockSearchResultRow final : public QAbstractButton {
    Q_OBJECT
public:
    StockSearchResultRow(const StockSearchResult &hit, bool alreadyAdded, const QColor &accent, QWidget *parent = nullptr);

    const StockSearchResult &hit() const { return m_hit; }
    bool isAlreadyAdded() const { return m_alreadyAdded; }
    QSize sizeHint() const override { return {240, StockSearchPanel::rowHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    StockSearchResult m_hit;
    bool m_alreadyAdded;
    QColor m_accent;
    bool m_hovered = false;
};

// The panel under the positions editor's search field: the store's error,
// the searching line, the no-match hint, or the hits (at most 132 high,
// scrolling beyond). It follows the store's published search and the
// pending typed query by itself.
class StockSearchResultsPanel final : public QWidget {
    Q_OBJECT
public:
    StockSearchResultsPanel(PetStore &store, const DebouncedStockSearch &search, QWidget *parent = nullptr);

    void setAccent(const QColor &accent);
    StockSearchPanel::Content content() const { return m_content; }
    // The status line's text (empty while hits are listed).
    QString statusText() const;
    QList<StockSearchResultRow *> rows() const;

signals:
    // A hit was added to the holdings.
    void stockAdded();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void rebuildRows();
    void add(const StockSearchResult &hit);

    PetStore &m_store;
    const DebouncedStockSearch &m_search;
    QColor m_accent;
    StockSearchPanel::Content m_content = StockSearchPanel::Content::noMatch;
    QWidget *m_status = nullptr;
    SymbolView *m_statusGlyph = nullptr;
    BusySpinner *m_spinner = nullptr;
    QLabel *m_statusText = nullptr;
    QScrollArea *m_list = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QList<StockSearchResult> m_shownHits;
    QList<Position> m_shownPositions;
};
