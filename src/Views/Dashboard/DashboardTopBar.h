#pragma once

#include "ViewModels/Dashboard/DashboardFrame.h"

#include <QHash>
#include <QWidget>

class DashboardModel;
class FittedLabel;
class QAbstractButton;
class QHBoxLayout;

// The dashboard's top bar: the mood dot (full layout), the title and its
// subtitle, then the layout's buttons with the collapse button last. Every
// text, colour and button comes from DashboardModel; a click hands the
// button's action back to it. Dragging its empty area moves the window.
class DashboardTopBar final : public QWidget {
    Q_OBJECT
public:
    explicit DashboardTopBar(DashboardModel &model, QWidget *parent = nullptr);

    // The small-window variant: other buttons, no dot, no subtitle.
    void setPeek(bool peek);
    bool isPeek() const { return m_peek; }

    QAbstractButton *button(TopBarAction action) const { return m_buttons.value(action); }
    QList<QAbstractButton *> buttons() const;
    FittedLabel *titleLabel() const { return m_title; }
    FittedLabel *subtitleLabel() const { return m_subtitle; }
    QRect moodDotRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildButtons();
    void refresh();

    DashboardModel &m_model;
    bool m_peek = false;
    QHBoxLayout *m_row;
    QWidget *m_moodDot;
    FittedLabel *m_title;
    FittedLabel *m_subtitle;
    QHash<TopBarAction, QAbstractButton *> m_buttons;
    QList<QWidget *> m_buttonWidgets;
    QColor m_paintedMood;
};
