#include "Views/Sheets/SheetHost.h"

#include "ViewModels/Shell/MainViewModel.h"
#include "Views/Editors/SheetKit.h"
#include "Views/Kit/KitPainting.h"
#include "Views/Kit/KitScrollArea.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <utility>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int screenMargin = 24;
// Between a sheet and its window's top and bottom edges.
constexpr int windowMargin = 12;

} // namespace

SheetDialog::SheetDialog(SheetKind kind, QWidget *window)
    : QDialog(window, Qt::Dialog | Qt::FramelessWindowHint)
    , m_kind(kind)
    , m_window(window)
{
    // A pinned window would otherwise cover its own sheet.
    if (window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(u"sheet-"_s + Enum::rawValue(kind));
    setWindowTitle(Enum::label(kind));
    setAccessibleName(Enum::label(kind));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void SheetDialog::setPage(QWidget *page, std::optional<QSize> fixedSize, bool withBackdrop)
{
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_page = page;
    m_backdrop = withBackdrop;
    page->installEventFilter(this);
    if (fixedSize)
        page->setFixedSize(*fixedSize);
    m_scroller = new QScrollArea(this);
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setAttribute(Qt::WA_TranslucentBackground);
    m_scroller->viewport()->setAutoFillBackground(false);
    m_scroller->setWidgetResizable(!fixedSize);
    KitScrollArea::styleBars(m_scroller);
    m_scroller->setWidget(page);
    // setWidget() turns the page's background on; pages paint their own.
    page->setAutoFillBackground(false);
    layout->addWidget(m_scroller);
    place();
}

void SheetDialog::place()
{
    // What the page asks for, within the bounds it sets itself (a fixed width stays, whatever its rows ask).
    QSize wanted = m_page ? m_page->sizeHint().expandedTo(m_page->minimumSize()).boundedTo(m_page->maximumSize())
                          : QSize(440, 300);
    if (m_page && m_page->minimumSize() == m_page->maximumSize())
        wanted = m_page->minimumSize();
    const QRect anchor = m_window ? m_window->frameGeometry() : QRect();
    QScreen *screen = m_window && m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    QRect area = screen ? screen->availableGeometry().adjusted(screenMargin, screenMargin, -screenMargin, -screenMargin)
                        : QRect(QPoint(), wanted);
    // No taller than its window, with a band of the window showing above and below. (A page wider
    // than a narrow window may stand out at the sides: a form scrolled sideways is worse.)
    if (anchor.isValid()) {
        const QRect inside = anchor.adjusted(0, windowMargin, 0, -windowMargin);
        area.setTop(std::max(area.top(), inside.top()));
        area.setBottom(std::max(area.top(), std::min(area.bottom(), inside.bottom())));
    }
    // A page taller than that scrolls up and down: the sheet is widened by the scroll bar, so the
    // bar never covers the page's edge nor brings a sideways bar with it.
    m_scrolls = wanted.height() > area.height();
    if (m_scrolls && m_scroller)
        wanted.rwidth() += m_scroller->verticalScrollBar()->sizeHint().width();
    if (m_scroller) {
        // As wide as the page and its bar: nothing to scroll sideways.
        m_scroller->setHorizontalScrollBarPolicy(wanted.width() <= area.width() ? Qt::ScrollBarAlwaysOff
                                                                                : Qt::ScrollBarAsNeeded);
    }
    const QSize size = wanted.boundedTo(area.size());
    QRect frame(QPoint(), size);
    frame.moveCenter(anchor.isValid() ? anchor.center() : area.center());
    // Kept on the screen, its top edge first.
    frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - size.width() + 1)));
    frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - size.height() + 1)));
    setGeometry(frame);
}

bool SheetDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The page's layout is asked to change: fit the sheet once it has.
    if (watched == m_page && event->type() == QEvent::LayoutRequest && !m_refitQueued) {
        m_refitQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_refitQueued = false;
                place();
            },
            Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

void SheetDialog::paintEvent(QPaintEvent *)
{
    // The scroll bar's strip beside a scrolling page is the sheet's too.
    if (!m_backdrop && !m_scrolls)
        return;
    QPainter painter(this);
    KitPainting::paintRoundedBox(painter, QRectF(rect()), 12, SheetKit::sheetGradient(QRectF(rect())),
                                 KitPainting::white(0.1));
}

SheetHost::SheetHost(MainViewModel &view, QWidget &window, SheetPages pages)
    : QObject(&window)
    , m_view(view)
    , m_window(window)
    , m_pages(std::move(pages))
{
    connect(&view.sheets(), &MainViewSheets::sheetChanged, this, &SheetHost::sync);
    m_window.installEventFilter(this);
    // A sheet whose trigger was set before the window existed shows now.
    for (SheetKind kind : view.sheets().presented())
        sync(kind);
}

SheetHost::~SheetHost()
{
    // A page that hides as its dialog goes may change what is presented: this
    // host no longer follows.
    disconnect(&m_view.sheets(), nullptr, this, nullptr);
    const auto dialogs = std::exchange(m_dialogs, {});
    for (const QPointer<SheetDialog> &dialog : dialogs) {
        if (dialog)
            dialog->disconnect(this);
        delete dialog.data();
    }
}

SheetDialog *SheetHost::dialog(SheetKind kind) const
{
    return m_dialogs.value(kind).data();
}

bool SheetHost::eventFilter(QObject *watched, QEvent *event)
{
    // A window opened (again) shows the sheets its triggers ask for.
    if (watched == &m_window && event->type() == QEvent::Show)
        for (SheetKind kind : m_view.sheets().presented())
            if (!dialog(kind))
                sync(kind);
    return QObject::eventFilter(watched, event);
}

void SheetHost::sync(SheetKind kind)
{
    SheetDialog *shown = dialog(kind);
    if (!m_view.sheets().isPresented(kind)) {
        m_dialogs.remove(kind);
        if (shown) {
            shown->hide();
            shown->deleteLater();
        }
        return;
    }
    // Over a closed window nothing shows until it opens again.
    if (!shown && !m_window.isVisible())
        return;
    if (!shown) {
        shown = new SheetDialog(kind, &m_window);
        m_dialogs.insert(kind, shown);
        // Escape (or anything else that closes the dialog) dismisses the sheet.
        connect(shown, &QDialog::finished, this, [this, kind] { m_view.sheets().dismiss(kind); });
    }
    // Set anew, or given another item: the page is built for it.
    present(kind, shown);
}

void SheetHost::present(SheetKind kind, SheetDialog *dialog)
{
    SheetPageContext context{kind, m_view, [this, kind] { m_view.sheets().dismiss(kind); }};
    QWidget *page = m_pages.build(context, nullptr);
    const bool editor = kind == SheetKind::positionsEditor;
    dialog->setPage(page, editor ? std::optional<QSize>(positionsEditorSize) : std::nullopt, editor);
    if (!dialog->isVisible()) {
        dialog->open();
        dialog->raise();
        dialog->activateWindow();
    }
}
