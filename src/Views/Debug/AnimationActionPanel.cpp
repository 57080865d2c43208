/*
 * Paints the role summary cells and builds the action panel from the debug model. The constructor
 * lays out the fixed parts and ends in refresh, which then brings chips, cells and prompt in step
 * with the model. A click on a chip or role button only calls the model; nothing here redraws the
 * choice, so the owner has to call refresh after the model changes. The chips are rebuilt only
 * when the list of actions differs.
 */
#include "Views/Debug/AnimationActionPanel.h"

#include "ViewModels/Shared/Palette.h"
#include "Views/Kit/KitPainting.h"
#include "Views/Kit/DebugAccessibility.h"
#include "Views/Kit/DebugControls.h"
#include "Views/Kit/KitIcons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using DebugPainting::white;

namespace {

constexpr int summaryPadding = 7;
constexpr int summarySpacing = 6;
constexpr int summaryPixels = 8;

} // namespace

RoleSummaryCell::RoleSummaryCell(QWidget *parent)
    : QLabel(parent)
{
    setFont(KitPainting::pixelFont(font(), summaryPixels, QFont::Normal));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RoleSummaryCell::setContent(const DebugPanelModel::RoleSummary &summary, const QColor &moodColour)
{
    const QString action = PetAnimationActions::label(summary.action);
    // Each refresh of the panel comes through here, so unchanged content ends without new text or
    // a repaint. The action is compared by its label, the form in which it is drawn.
    if (summary.text.summarySymbol == m_symbol && summary.text.summaryTitle == m_title && action == m_action &&
        moodColour == m_moodColour)
        return;
    m_symbol = summary.text.summarySymbol;
    m_title = summary.text.summaryTitle;
    m_action = action;
    m_moodColour = moodColour;
    // What a screen reader reads: "鼠标悬停：挥手".
    setText(m_title + u"："_s + m_action);
    setAccessibleName(text());
    update();
}

// The fixed parts add up to 38 pixels (14 of padding, 8 for the symbol, 12 for two gaps, 4 more),
// to which the widths of title and action are added. A title of 32 and an action of 16 pixels ask
// for 86 by 25. The size policy lets the width grow but holds the height.
QSize RoleSummaryCell::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {2 * summaryPadding + summaryPixels + summarySpacing + metrics.horizontalAdvance(m_title) + summarySpacing +
                metrics.horizontalAdvance(m_action) + 4,
            25};
}

// Replaces QLabel's own drawing, so the joined text from setContent is not drawn as a whole:
// symbol and title start at the left, and the action ends 7 pixels from the right edge.
void RoleSummaryCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    DebugPainting::paintCard(painter, rect(), 7, white(0.04), Qt::transparent);
    const double symbol = summaryPixels;
    double x = summaryPadding;
    // In a cell 25 high the symbol's top lies at (25 - 8) / 2 = 8.5, and the title then starts at
    // 7 + 8 + 6 = 21.
    KitIcons::paint(painter, m_symbol, QRectF(x, (height() - symbol) / 2, symbol, symbol), m_moodColour);
    x += symbol + summarySpacing;
    painter.setFont(font());
    painter.setPen(white(0.42));
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    const QFont bold = KitPainting::pixelFont(font(), summaryPixels, QFont::DemiBold);
    painter.setFont(bold);
    painter.setPen(white(0.78));
    painter.drawText(QRectF(x, 0, width() - x - summaryPadding, height()), Qt::AlignRight | Qt::AlignVCenter, m_action);
}

AnimationActionPanel::AnimationActionPanel(DebugPanelModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(u"animationActionPanel"_s);
    setAccessibleName(u"动作预览与分配"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(9);

    auto *header = new QHBoxLayout;
    auto *title = new SymbolLabel(u"play.rectangle"_s, u"动作预览与分配"_s, 10, QFont::DemiBold);
    setLabelColour(title, Qt::white);
    header->addWidget(title);
    header->addStretch();
    header->addWidget(makeLabel(u"点击动作，调试页与右侧宠物同步播放"_s, 8, QFont::Normal, white(0.38)));
    layout->addLayout(header);

    m_strip = new QScrollArea(this);
    m_strip->setAccessibleName(u"可播放的动作"_s);
    m_strip->setFixedHeight(36);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    KitScrollArea::makeTransparent(m_strip, DebugPainting::scrollBars);
    auto *chips = new QWidget;
    m_chipRow = new QHBoxLayout(chips);
    m_chipRow->setContentsMargins(0, 0, 0, 3);
    m_chipRow->setSpacing(6);
    m_chipRow->addStretch();
    m_strip->setWidget(chips);
    layout->addWidget(m_strip);

    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(6);
    grid->setHorizontalSpacing(8);
    for (int i = 0; i < 4; ++i) {
        auto *cell = new RoleSummaryCell(this);
        grid->addWidget(cell, i / 2, i % 2);
        m_summaries.append(cell);
    }
    layout->addLayout(grid);

    m_prompt = makeLabel(QString(), 9, QFont::Normal, white(0.48));
    layout->addWidget(m_prompt);

    auto *assignments = new QHBoxLayout;
    assignments->setSpacing(5);
    for (const DebugPanel::RoleText &role : DebugPanel::roles()) {
        auto *button = new DebugButton(role.buttonTitle, this);
        button->setSymbol(role.buttonSymbol);
        ButtonLook look = ButtonLooks::bordered(ControlSize::mini);
        look.fontPixels = 8;
        look.weight = QFont::DemiBold;
        look.height = 27;
        look.symbolPixels = 8;
        button->setLook(look);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The role is copied into the lambda because the loop's reference is gone by the time the
        // button is clicked.
        connect(button, &QAbstractButton::clicked, this, [this, r = role.role] { m_model.applyRoleAssignment(r); });
        assignments->addWidget(button);
        m_assignments.append(button);
    }
    layout->addLayout(assignments);
    refresh();
}

QString AnimationActionPanel::prompt() const
{
    return m_prompt->text();
}

void AnimationActionPanel::rebuildChips(const QList<DebugPanelModel::ActionChip> &chips)
{
    // Deleting a button also takes it out of the layout and drops its connection, which leaves the
    // stretch as the row's only item.
    qDeleteAll(m_chips);
    m_chips.clear();
    m_chipActions.clear();
    for (const DebugPanelModel::ActionChip &chip : chips) {
        auto *button = new DebugButton(chip.label, m_strip->widget());
        button->setObjectName(PetAnimationActions::rawValue(chip.action));
        button->setSymbol(chip.symbol);
        connect(button, &QAbstractButton::clicked, this, [this, a = chip.action] { m_model.previewAnimationAction(a); });
        // The stretch stays last: with three chips placed the row counts four items, so the next
        // goes in at index 3 and the chips stay at the left.
        m_chipRow->insertWidget(m_chipRow->count() - 1, button);
        m_chips.append(button);
        m_chipActions.append(chip.action);
    }
}

void AnimationActionPanel::refresh()
{
    const QColor mood = m_model.moodColor();
    const QList<DebugPanelModel::ActionChip> chips = m_model.actionChips();
    QList<PetAnimationAction> actions;
    for (const auto &chip : chips)
        actions.append(chip.action);
    // Order counts in this comparison as well. After it m_chips and chips have the same length and
    // order, which the loop below relies on when it uses one index for both.
    if (actions != m_chipActions)
        rebuildChips(chips);
    for (int i = 0; i < chips.size(); ++i) {
        const bool selected = chips[i].selected;
        ButtonLook look = ButtonLooks::chip(selected ? DebugPainting::withOpacity(mood, 0.24) : white(0.05),
                                            selected ? DebugPainting::withOpacity(mood, 0.8) : white(0.07), Qt::white, selected, 28);
        look.symbolPixels = 9;
        m_chips[i]->setLook(look);
        DebugAccessibility::setMarked(m_chips[i], selected, false);
    }
    const QList<DebugPanelModel::RoleSummary> summaries = m_model.roleSummaries();
    // A shorter list from the model leaves the remaining cells as they were; entries beyond the
    // four cells are not shown.
    for (int i = 0; i < summaries.size() && i < m_summaries.size(); ++i)
        m_summaries[i]->setContent(summaries[i], mood);
    const QString prompt = m_model.assignmentPrompt();
    if (m_prompt->text() != prompt)
        m_prompt->setText(prompt);
}

void AnimationActionPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    DebugPainting::paintCard(painter, rect(), 10, Palette::black(0.16), white(0.07));
}
