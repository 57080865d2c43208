#pragma once

#include "ViewModels/Stage/PetStage.h"

#include <QWidget>

class AnimatedTallypupView;
class DebugButton;
class MainViewModel;
class QLabel;
class QVariantAnimation;
class QVBoxLayout;

// The card of the main holdings: "主要持仓" over up to three rows, each with
// the name, the stored market value, a small chart and today's change.
class PositionsPopoverView final : public QWidget {
    Q_OBJECT
public:
    explicit PositionsPopoverView(QWidget *parent = nullptr);

    void setRows(const QList<PetStage::PopoverRow> &rows);
    const QList<PetStage::PopoverRow> &rows() const { return m_rows; }
    // The row widgets in order, and the dividers above all but the first.
    QList<QWidget *> rowWidgets() const { return m_rowWidgets; }
    int dividerCount() const;
    // The card itself in the parent's coordinates (the widget adds room for its shadow).
    QRect cardGeometry() const;

signals:
    void hoverChanged(bool hovering);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QVBoxLayout *m_list;
    QList<PetStage::PopoverRow> m_rows;
    QList<QWidget *> m_rowWidgets;
};

// The large pet stage: the animated pet in its 160 × 150 area, the mood
// sentence, the shown return, a badge while a locked demonstration return is
// on, the "晒收益" button and a hint. Resting the pointer on the pet area (or
// on the card itself) brings up the card of the main holdings from the
// bottom; leaving both lets it go, each within 0.16 s. The share button opens
// the share poster sheet of the main view's copy (MainViewSheets::openShareCard).
class PetStageView final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds popoverDuration{160};

    explicit PetStageView(MainViewModel &model, QWidget *parent = nullptr);

    bool hoveringPet() const { return m_hoveringPet; }
    void setHoveringPet(bool hovering);

    QWidget *petArea() const { return m_petArea; }
    AnimatedTallypupView *pet() const { return m_pet; }
    QLabel *statusLabel() const { return m_status; }
    QLabel *returnLabel() const { return m_return; }
    QWidget *lockBadge() const { return m_lockBadge; }
    DebugButton *shareButton() const { return m_share; }
    QLabel *hintLabel() const { return m_hint; }
    PositionsPopoverView *popover() const { return m_popover; }
    // The card is up, or on its way up.
    bool showsPopover() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void hoveringPetChanged(bool hovering);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void placePopover(double progress);
    void animatePopover(bool in);

    MainViewModel &m_model;
    QWidget *m_petArea;
    AnimatedTallypupView *m_pet;
    QLabel *m_status;
    QLabel *m_return;
    QWidget *m_lockBadge;
    DebugButton *m_share;
    QLabel *m_hint;
    PositionsPopoverView *m_popover;
    QVariantAnimation *m_popoverAnimation;
    // 0: gone below, 1: in place.
    double m_popoverProgress = 0;
    bool m_hoveringPet = false;
};
