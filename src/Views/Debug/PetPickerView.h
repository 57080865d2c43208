#pragma once

#include "ViewModels/Shell/MainViewModel.h"
#include "Views/Pet/PetTileButton.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class DebugButton;
class QGridLayout;
class QLabel;
class QScrollArea;
class QVariantAnimation;

// One tile of the picker: the pet's picture, its name and a short bar under
// it, highlighted in the accent colour while the pet is the chosen one.
class PetCellButton final : public PetTileButton {
    Q_OBJECT
public:
    static constexpr int thumbnailSide = 72;

    PetCellButton(const PetAppearance &pet, QWidget *parent = nullptr);

    void setAppearanceState(bool selected, const QColor &accent, PriceColorStyle style);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_accent;
};

// The debug window's pet picker: a header with the chosen pet's name, the
// four catalogue tabs and a 228-pixel scrolling grid of the tab's pets (or a
// notice when the tab has none). Switching tabs starts the grid at the top
// with the chosen pet centred when the tab holds it; choosing a pet glides
// its tile to the centre.
class PetPickerView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int petAreaHeight = 228;
    static constexpr std::chrono::milliseconds scrollDuration{200};

    explicit PetPickerView(MainViewModel &model, QWidget *parent = nullptr);

    QList<DebugButton *> tabButtons() const { return m_tabs; }
    QScrollArea *petArea() const { return m_area; }
    // The tiles of the current tab, in order; empty while the notice shows.
    QList<PetCellButton *> cells() const;
    PetCellButton *cell(const QString &rawValue) const { return m_cells.value(rawValue); }
    QWidget *emptyNotice() const { return m_empty; }
    QString headerName() const;
    QLabel *headerNameLabel() const { return m_name; }
    // Where the grid would rest with this pet's tile centred (clamped to the scroll range).
    int centredScrollValue(const QString &rawValue) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuildGrid();
    void refresh();
    void scrollToChosen(bool animated);

    MainViewModel &m_model;
    QLabel *m_name;
    QList<DebugButton *> m_tabs;
    QScrollArea *m_area;
    QWidget *m_grid;
    QGridLayout *m_gridLayout;
    QWidget *m_empty;
    QHash<QString, PetCellButton *> m_cells;
    QPointer<QVariantAnimation> m_scroll;
};
