#pragma once

#include "ViewModels/Debug/DebugPanel.h"

#include <QLabel>
#include <QWidget>

class DebugButton;
class QHBoxLayout;
class QScrollArea;

// One cell of the role summary: the role's symbol and title, and the action
// the selected pet plays in that role.
class RoleSummaryCell final : public QLabel {
    Q_OBJECT
public:
    explicit RoleSummaryCell(QWidget *parent = nullptr);

    void setContent(const DebugPanelModel::RoleSummary &summary, const QColor &moodColour);
    QString actionLabel() const { return m_action; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QString m_title;
    QString m_action;
    QColor m_moodColour;
};

// The debug card's action section: a strip of the selected pet's actions
// (a tap previews one on every pet at once), what each of the four roles
// plays, and four buttons giving the selected action a role.
class AnimationActionPanel final : public QWidget {
    Q_OBJECT
public:
    explicit AnimationActionPanel(DebugPanelModel &model, QWidget *parent = nullptr);

    QList<DebugButton *> chips() const { return m_chips; }
    QList<RoleSummaryCell *> summaries() const { return m_summaries; }
    QList<DebugButton *> assignmentButtons() const { return m_assignments; }
    QString prompt() const;

    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildChips(const QList<DebugPanelModel::ActionChip> &chips);

    DebugPanelModel &m_model;
    QScrollArea *m_strip;
    QHBoxLayout *m_chipRow;
    QList<DebugButton *> m_chips;
    QList<PetAnimationAction> m_chipActions;
    QList<RoleSummaryCell *> m_summaries;
    QLabel *m_prompt;
    QList<DebugButton *> m_assignments;
};
