#include "Views/Shell/PlaceholderViews.h"

#include "Foundation/Numbers.h"
#include "Pet/PetDebugState.h"
#include "Store/PetStore.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;

namespace {

QLabel *addLabel(QVBoxLayout *layout, const QString &accessibleName)
{
    auto *label = new QLabel;
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setAccessibleName(accessibleName);
    layout->addWidget(label);
    return label;
}

} // namespace

PetPlaceholderView::PetPlaceholderView(PetStore &store, PetDebugState &debugState, bool isDebugWindow,
                                       WindowOpener openWindow, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_debugState(debugState)
    , m_isDebugWindow(isDebugWindow)
    , m_openWindow(std::move(openWindow))
{
    setAccessibleName(isDebugWindow ? u"宠物调试"_s : u"豆丁伙伴"_s);
    auto *layout = new QVBoxLayout(this);
    QLabel *title = addLabel(layout, u"名称"_s);
    title->setText(isDebugWindow ? u"宠物调试"_s : u"豆丁伙伴"_s);
    m_return = addLabel(layout, u"收益"_s);
    QFont bigger = m_return->font();
    bigger.setPointSizeF(bigger.pointSizeF() * 1.6);
    m_return->setFont(bigger);
    m_status = addLabel(layout, u"存储状态"_s);
    layout->addStretch();
    connect(&store, &PetStore::objectWillChange, this, &PetPlaceholderView::refreshSoon);
    connect(&debugState, &PetDebugState::mockingReturnChanged, this, &PetPlaceholderView::refreshSoon);
    connect(&debugState, &PetDebugState::mockReturnRateChanged, this, &PetPlaceholderView::refreshSoon);
    connect(&debugState, &PetDebugState::overrideEnabledChanged, this, &PetPlaceholderView::refreshSoon);
    connect(&debugState, &PetDebugState::overrideValueChanged, this, &PetPlaceholderView::refreshSoon);
    refresh();
}

void PetPlaceholderView::refreshSoon()
{
    // Views are redrawn after the state has changed, once per burst of changes.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, Qt::CoarseTimer, this, [this] {
        m_refreshPending = false;
        refresh();
    });
}

QString PetPlaceholderView::returnText() const
{
    std::optional<double> shown = m_store.displayableReturn();
    if (m_debugState.isMockingReturn())
        shown = m_debugState.mockReturnRate();
    else if (m_debugState.overrideEnabled())
        shown = m_debugState.overrideValue();
    QString value = u"--"_s;
    if (shown)
        value = (*shown > 0 ? u"+"_s : QString()) + Numbers::decimal(*shown, 2, 2) + u'%';
    return m_store.returnDisplayLabel() + u' ' + value;
}

QString PetPlaceholderView::statusText() const
{
    QStringList lines = m_store.dataRecoveryMessages();
    if (const auto &error = m_store.storageError())
        lines.append(*error);
    return lines.join(u'\n');
}

void PetPlaceholderView::refresh()
{
    m_return->setText(returnText());
    const QString status = statusText();
    m_status->setText(status);
    m_status->setVisible(!status.isEmpty());
}

void PetPlaceholderView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    if (!m_isDebugWindow)
        menu.addAction(u"宠物调试"_s, this, [this] { m_openWindow(u"pet-debug"_s); });
    menu.addAction(u"设置"_s, this, [this] { m_openWindow(u"preferences"_s); });
    if (!m_isDebugWindow) {
        menu.addSeparator();
        menu.addAction(u"关闭人物"_s, qApp, &QApplication::quit);
    }
    menu.exec(event->globalPos());
}

void PetPlaceholderView::mousePressEvent(QMouseEvent *event)
{
    // The frameless pet is moved by dragging it anywhere.
    if (!m_isDebugWindow && event->button() == Qt::LeftButton && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}

void PetPlaceholderView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_isDebugWindow && event->button() == Qt::LeftButton)
        QApplication::quit();
    QWidget::mouseDoubleClickEvent(event);
}

PreferencesPlaceholderView::PreferencesPlaceholderView(PetStore &store, QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(store);
    setAccessibleName(u"设置"_s);
    auto *layout = new QVBoxLayout(this);
    QLabel *title = addLabel(layout, u"名称"_s);
    title->setText(u"设置"_s);
    QLabel *note = addLabel(layout, u"说明"_s);
    note->setText(u"行情、资讯、宠物和隐私设置将在这里调整。"_s);
    layout->addStretch();
}
