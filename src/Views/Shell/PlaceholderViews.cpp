/*
 * Builds two label panels over a MainViewModel, one for the dashboard and one for the debug
 * window. Both take the same path: the constructor lays out the labels, connects petChanged to
 * refresh and calls refresh once to fill them. Each refresh reads the model anew, so the panels
 * keep no values of their own. The dashboard also follows the pin setting and the storage
 * messages, and passes its button presses on to MainView or the model.
 */
#include "Views/Shell/PlaceholderViews.h"

#include "MainView/MainWindowGeometry.h"
#include "MainView/ViewSettings.h"
#include "Store/PetStore.h"
#include "Views/Shell/MainView.h"
#include "Views/Shell/WindowDragSession.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// The label starts without a parent; the layout hands it to the widget it is installed on, which
// then deletes it. The scale multiplies the default point size, so 1.6 turns 10 pt into 16 pt.
QLabel *addLabel(QVBoxLayout *layout, const QString &accessibleName, double scale = 1.0)
{
    auto *label = new QLabel;
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(accessibleName);
    if (scale != 1.0) {
        QFont bigger = label->font();
        bigger.setPointSizeF(bigger.pointSizeF() * scale);
        label->setFont(bigger);
    }
    layout->addWidget(label);
    return label;
}

QString returnLine(const MainViewModel &model)
{
    return model.store().returnDisplayLabel() + u' ' + model.displayReturnText();
}

} // namespace

DashboardPlaceholderView::DashboardPlaceholderView(MainView &view, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
{
    // Parented to this view and deleted with it, so no pointer is kept.
    new WindowDragArea(this);
    setObjectName(u"dashboard"_s);
    setAccessibleName(u"持仓看板"_s);
    // The labels inherit this palette, which keeps their text white on the dark gradient of
    // paintEvent.
    QPalette dark = palette();
    dark.setColor(QPalette::WindowText, Qt::white);
    setPalette(dark);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 28, 28, 28);
    auto *buttons = new QHBoxLayout;
    m_pin = new QPushButton(u"置顶"_s);
    m_pin->setCheckable(true);
    m_pin->setAccessibleName(u"置顶"_s);
    auto *debug = new QPushButton(u"调试"_s);
    auto *preferences = new QPushButton(u"设置"_s);
    m_collapse = new QPushButton(u"收起"_s);
    m_collapse->setAccessibleName(u"收起"_s);
    for (QPushButton *button : {m_pin, debug, preferences, m_collapse})
        buttons->addWidget(button);
    // At index 0 the stretch comes before the buttons and takes the spare width, pushing them to
    // the far end of the row.
    buttons->insertStretch(0);
    layout->addLayout(buttons);
    QLabel *title = addLabel(layout, u"名称"_s);
    // Read once, so the window needs its title before this view is built; a later title doesn't
    // reach the label.
    title->setText(view.windowTitle());
    m_return = addLabel(layout, u"收益"_s, 1.6);
    m_status = addLabel(layout, u"状态"_s);
    m_storage = addLabel(layout, u"存储状态"_s);
    layout->addStretch();

    MainViewModel &model = view.model();
    // Set before toggled is connected, so showing the stored value doesn't call back into
    // MainView.
    m_pin->setChecked(model.viewSettings().expandedWindowStaysOnTop());
    connect(m_pin, &QPushButton::toggled, this, [this](bool on) { m_view.setExpandedWindowStaysOnTop(on); });
    // Keeps the button right when the setting changes elsewhere. The two connections don't loop,
    // because setChecked emits toggled only when the state really changes.
    connect(&model.viewSettings(), &ViewSettings::expandedWindowStaysOnTopChanged, this,
            [this] { m_pin->setChecked(m_view.model().viewSettings().expandedWindowStaysOnTop()); });
    connect(debug, &QPushButton::clicked, this, [this] { m_view.model().openDebugPanel(); });
    connect(preferences, &QPushButton::clicked, this, [this] { m_view.model().openPreferences(); });
    connect(m_collapse, &QPushButton::clicked, this, [this] { m_view.toggleExpanded(false); });
    connect(&model, &MainViewModel::petChanged, this, &DashboardPlaceholderView::refresh);
    connect(&model.store().storage(), &StoreStorage::storageErrorChanged, this, &DashboardPlaceholderView::refresh);
    connect(&model.store().storage(), &StoreStorage::dataRecoveryMessagesChanged, this, &DashboardPlaceholderView::refresh);
    refresh();
}

QString DashboardPlaceholderView::returnText() const
{
    return returnLine(m_view.model());
}

void DashboardPlaceholderView::refresh()
{
    const MainViewModel &model = m_view.model();
    m_return->setText(returnText());
    m_status->setText(model.statusText());
    // Recovery messages come first and the current error last, one per line: two messages and an
    // error give three lines. With neither, the label is hidden and takes no room in the layout.
    QStringList lines = model.store().storage().dataRecoveryMessages();
    if (const auto &error = model.store().storage().storageError())
        lines.append(*error);
    m_storage->setText(lines.join(u'\n'));
    m_storage->setVisible(!lines.isEmpty());
}

void DashboardPlaceholderView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(rect().topLeft(), rect().bottomRight());
    background.setColorAt(0, QColor::fromRgbF(0.075f, 0.08f, 0.12f));
    background.setColorAt(1, QColor::fromRgbF(0.035f, 0.04f, 0.065f));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.12f), 1));
    painter.setBrush(background);
    const double radius = MainWindowGeometry::expandedCornerRadius;
    // A 1 px pen is centred on its path, so the half-pixel inset keeps the whole border inside the
    // widget: at a width of 400 it runs from 0.5 to 399.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// Only a reference to the model is kept, so the model must outlive the panel.
DebugPanelPlaceholderView::DebugPanelPlaceholderView(MainViewModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setAccessibleName(u"宠物调试"_s);
    auto *layout = new QVBoxLayout(this);
    QLabel *title = addLabel(layout, u"名称"_s);
    title->setText(u"宠物调试"_s);
    m_return = addLabel(layout, u"收益"_s, 1.6);
    m_status = addLabel(layout, u"状态"_s);
    layout->addStretch();
    connect(&model, &MainViewModel::petChanged, this, &DebugPanelPlaceholderView::refresh);
    refresh();
}

QString DebugPanelPlaceholderView::returnText() const
{
    return returnLine(m_model);
}

void DebugPanelPlaceholderView::refresh()
{
    m_return->setText(returnText());
    m_status->setText(m_model.statusText());
}
