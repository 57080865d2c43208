/*
 * Builds one checkable pill per tab and keeps their checked marks in step with the model, which
 * alone holds the selection. A click writes the tab to the model and then calls refresh(); a
 * change made elsewhere reaches refresh() through selectedDashboardTabChanged.
 */
#include "Views/Dashboard/DashboardTabStrip.h"

#include "ViewModels/Dashboard/DashboardModel.h"
#include "Views/Kit/KitPainting.h"
#include "Views/Kit/PillButton.h"
#include "Views/Shell/WindowDragSession.h"

#include <QHBoxLayout>

namespace Frame = DashboardFrame;

namespace {

PillButton::Style tabLook(bool selected)
{
    const TabButtonStyle look = Frame::tabStyle(selected);
    PillButton::Style style;
    style.horizontalPadding = 12;
    style.text = look.text;
    style.fillTop = style.fillBottom = look.fill;
    style.outline = look.outline;
    return style;
}

} // namespace

DashboardTabStrip::DashboardTabStrip(DashboardModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(int(Frame::tabStripHeight));
    new WindowDragArea(this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(int(Frame::tabStripPadding), 0, int(Frame::tabStripPadding), 0);
    row->setSpacing(int(Frame::tabSpacing));
    for (DashboardTab tab : Enum::allCases<DashboardTab>()) {
        auto *button = new PillButton(Frame::tabIcon(tab), Frame::tabTitle(tab), this);
        button->setRole(PillButton::Role::tab);
        button->setCheckable(true);
        button->setToolTip(Frame::tabTitle(tab));
        button->setStyle(tabLook(false));
        button->setCheckedStyle(tabLook(true));
        connect(button, &QAbstractButton::clicked, this, [this, tab] {
            m_model.setSelectedDashboardTab(tab);
            // A checkable button flips its own mark before clicked arrives, so clicking the
            // selected tab has just unchecked it. This call checks it again even if the model
            // announces no change.
            refresh();
        });
        row->addWidget(button);
        m_tabs.insert(tab, button);
    }
    // Takes the spare width, so the pills stay packed at the leading edge.
    row->addStretch(1);
    connect(&model, &DashboardModel::selectedDashboardTabChanged, this, &DashboardTabStrip::refresh);
    refresh();
}

void DashboardTabStrip::refresh()
{
    for (auto it = m_tabs.cbegin(); it != m_tabs.cend(); ++it)
        it.value()->setChecked(it.key() == m_model.selectedDashboardTab());
}
