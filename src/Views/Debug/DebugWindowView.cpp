/*
 * Stacks the pet picker over a scrolling page that holds the debug card, both working on the same
 * MainViewModel, and paints the dark gradient behind them. The scroll area is made transparent so
 * that the gradient shows through. Closing is left to the model: Escape only asks it to close the
 * panel.
 */
#include "Views/Debug/DebugWindowView.h"

#include "ViewModels/Shell/MainViewModel.h"
#include "Views/Kit/DebugControls.h"
#include "Views/Debug/DebugPanelView.h"
#include "Views/Debug/PetPickerView.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

DebugWindowView::DebugWindowView(MainViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(u"debugWindow"_s);
    // Child widgets inherit this palette, so text without a colour of its own is white on the dark
    // background.
    QPalette dark = palette();
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::ToolTipBase, QColor::fromRgbF(0.12f, 0.13f, 0.17f));
    dark.setColor(QPalette::ToolTipText, Qt::white);
    setPalette(dark);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_picker = new PetPickerView(model, this);
    layout->addWidget(m_picker);

    m_panelArea = new QScrollArea(this);
    m_panelArea->setObjectName(u"debugPanelArea"_s);
    m_panelArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    KitScrollArea::makeTransparent(m_panelArea, DebugPainting::scrollBars);
    auto *page = new QWidget;
    page->setObjectName(u"debugPanelPage"_s);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(14, 14, 14, 14);
    m_panel = new DebugPanelView(model, page);
    pageLayout->addWidget(m_panel);
    // Takes up spare height, so the card stays at the top of a tall window.
    pageLayout->addStretch();
    m_panelArea->setWidget(page);
    layout->addWidget(m_panelArea, 1);
}

void DebugWindowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient background(rect().topLeft(), rect().bottomRight());
    background.setColorAt(0, QColor::fromRgbF(0.12f, 0.13f, 0.17f));
    background.setColorAt(1, QColor::fromRgbF(0.045f, 0.05f, 0.07f));
    painter.fillRect(rect(), background);
}

void DebugWindowView::keyPressEvent(QKeyEvent *event)
{
    // Escape ends here, since the event stays accepted; other keys go to QWidget, which ignores
    // them so that a parent may handle them.
    if (event->key() == Qt::Key_Escape) {
        m_model.closeDebugPanel();
        return;
    }
    QWidget::keyPressEvent(event);
}
