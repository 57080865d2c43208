/*
 * Takes a holdings screenshot from a file dialog or a drop, passes its path to the store for
 * recognition and shows the progress. Both routes meet in importPositionScreenshot(), whose
 * outcome is not read here but comes back through the change signals of Holdings. Each of those
 * signals calls refresh(), which computes m_look from the store's state and the drag flag.
 * Painting and the text getters read that stored look, so any state that affects the display has
 * to pass through refresh().
 */
#include "Views/Editors/PositionScreenshotInput.h"

#include "Foundation/Paths.h"
#include "Store/Import/ScreenshotPreview.h"
#include "Store/PetStore.h"
#include "Views/Editors/SheetKit.h"
#include "Views/Kit/BusySpinner.h"
#include "Views/Kit/KitFileDialog.h"

#include <QBoxLayout>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::Literals::StringLiterals;
using SheetKit::white;
using SheetKit::withOpacity;

namespace {

// Side of the thumbnail in logical pixels; setLook() multiplies it by the screen's ratio, so a
// ratio of 2 scales the picture for a square of 100.
constexpr int kThumbnail = 50;

// The file read and recognised by the store, then its rows' codes, unless it
// gave no picture or a newer import, the example, an apply, a discard or
// leaving the editor took over meanwhile.
QCoro::Task<> recogniseAndResolve(PetStore &store, QString path)
{
    // The path is a by-value parameter and so lives in the coroutine's frame, while the store is
    // only referenced and must outlive the task. A QCoro task starts at once and keeps going when
    // its handle is dropped.
    const bool current = co_await store.importPositionScreenshot(std::move(path));
    if (current && !store.holdings().importedPositions().isEmpty())
        co_await store.resolveImportedPositionSymbols();
}

// An already finished task, which lets importPositionScreenshot() return early without being a
// coroutine itself.
QCoro::Task<> nothing()
{
    co_return;
}

// The folder the last screenshot of this run came from (chosen or dropped).
QString &lastScreenshotFolder()
{
    // One value for the whole process, shared by every instance of the widget and lost on exit. It
    // is returned by reference so that the import can assign to it.
    static QString folder;
    return folder;
}

// Where the picker opens: the last screenshot's folder while it exists, else
// the user's pictures folder, else home (never the program's working folder).
QString pickerStartFolder()
{
    if (const QString &last = lastScreenshotFolder(); !last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return Paths::picturesDirectory().value_or(QDir::homePath());
}

} // namespace

// ---- ScreenshotThumbnail ----

ScreenshotThumbnail::ScreenshotThumbnail(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(kThumbnail, kThumbnail);
    // Lets a click on the picture fall through to the choose button that contains it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ScreenshotThumbnail::setLook(const QImage &screenshot, const QColor &accent, const ScreenshotIntake::Look &look)
{
    // Scaled once per picture, to fill the square (cropped by the clip).
    const qreal ratio = devicePixelRatioF();
    // Real pixels: at a ratio of 1.5 the target is 75 × 75.
    const QSize target(int(kThumbnail * ratio), int(kThumbnail * ratio));
    if (screenshot.isNull()) {
        m_scaled = QImage();
        // Forgetting the key along with the picture makes the next screenshot count as new, even
        // if it is the same one loaded again.
        m_sourceKey = 0;
    } else if (screenshot.cacheKey() != m_sourceKey) {
        // Expanding makes the shorter side fit and lets the longer one overflow: at ratio 2 a 1000
        // × 2000 picture becomes 100 × 200, which is 50 × 100 in logical pixels.
        m_scaled = screenshot.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        m_scaled.setDevicePixelRatio(ratio);
        // Copies of an unchanged QImage share their cache key, so the many refreshes during one
        // import skip this costly smooth scaling.
        m_sourceKey = screenshot.cacheKey();
    }
    m_accent = accent;
    m_look = look;
    setAccessibleName(screenshot.isNull() ? u"没有持仓截图"_s : u"持仓截图"_s);
    const QSize picture = ScreenshotPreview::pictureSize(screenshot);
    setAccessibleDescription(screenshot.isNull() ? QString()
                                                 : QString::number(picture.width()) + u" × "_s
                                                       + QString::number(picture.height()));
    update();
}

void ScreenshotThumbnail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF square(rect());
    QPainterPath clip;
    clip.addRoundedRect(square, 12, 12);
    if (!m_scaled.isNull()) {
        // The clip is confined to the picture; without the restore it would also cut the outline
        // drawn at the end.
        painter.save();
        painter.setClipPath(clip);
        const QSizeF shown = m_scaled.deviceIndependentSize();
        // Centres the overflow: a 50 × 100 picture starts at y = -25, so the clip removes 25 at
        // the top and 25 at the bottom.
        painter.drawImage(QRectF(square.center().x() - shown.width() / 2, square.center().y() - shown.height() / 2,
                                 shown.width(), shown.height()),
                          m_scaled);
        painter.restore();
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(m_accent, m_look.placeholderFill));
        painter.drawPath(clip);
        KitIcons::paint(painter, u"photo.badge.plus"_s, QRectF(square.center() - QPointF(10, 10), QSizeF(20, 20)),
                            m_accent, 1.5);
    }
    painter.setPen(QPen(withOpacity(m_accent, m_look.thumbnailOutline), 1));
    painter.setBrush(Qt::NoBrush);
    // Moving in by 0.5 puts the 1-wide stroke wholly inside the widget; on the bare edge, half of
    // it would be cut off.
    painter.drawRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

// ---- ScreenshotChooseButton ----

ScreenshotChooseButton::ScreenshotChooseButton(QWidget *parent)
    : QAbstractButton(parent)
{
    // The 50 of the thumbnail plus the row's margins of 14 above and below.
    setMinimumHeight(78);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

// Draws nothing but the keyboard focus ring. The visible content consists of child widgets, and
// the card behind them is painted by PositionScreenshotInput.
void ScreenshotChooseButton::paintEvent(QPaintEvent *)
{
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(white(0.3), 1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 10, 10);
}

// ---- PositionScreenshotInput ----

PositionScreenshotInput::PositionScreenshotInput(PetStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_accent(Qt::red)
{
    // Set on the whole widget: a child that takes no drops passes the drag up, so the status line
    // is a target as well as the button.
    setAcceptDrops(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The button serves as a container, so its whole area, texts and thumbnail included, opens the
    // dialog.
    m_choose = new ScreenshotChooseButton;
    m_choose->setAccessibleName(u"上传持仓截图"_s);
    auto *row = new QHBoxLayout(m_choose);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(14);
    m_thumbnail = new ScreenshotThumbnail;
    row->addWidget(m_thumbnail);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(5);
    m_title = SheetKit::label(QString(), 13, QFont::Bold, white(0.9));
    texts->addWidget(m_title);
    texts->addWidget(SheetKit::label(u"一次识别多只股票、备用市值和涨跌幅"_s, 10, QFont::Medium, white(0.46)));
    auto *hints = new QHBoxLayout;
    hints->setSpacing(10);
    hints->addWidget(SheetKit::glyphLabel(u"arrow.down.to.line"_s, u"点击选择或拖入"_s, 8, QFont::Medium, white(0.44)));
    hints->addWidget(SheetKit::glyphLabel(u"lock.fill"_s, u"仅在本机识别"_s, 8, QFont::Medium, white(0.44)));
    hints->addStretch();
    texts->addLayout(hints);
    row->addLayout(texts, 1);

    m_pill = new SheetButton(QString(), {});
    // The pill is a button in its own right, so it has to give up mouse and focus. Otherwise it
    // would swallow the click and add a second tab stop for the same action.
    m_pill->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pill->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_pill);
    m_busy = new QWidget;
    auto *busy = new QVBoxLayout(m_busy);
    busy->setContentsMargins(0, 0, 0, 0);
    busy->setSpacing(5);
    m_spinner = new BusySpinner(14);
    busy->addWidget(m_spinner, 0, Qt::AlignHCenter);
    busy->addWidget(SheetKit::label(ScreenshotIntake::busyText(), 8, QFont::Medium, white(0.44)), 0, Qt::AlignHCenter);
    m_busy->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_busy);
    // This has to follow the layout calls above: findChildren() sees only labels that already
    // belong to m_choose, and a layout hands over its widgets once it is attached.
    for (QLabel *label : m_choose->findChildren<QLabel *>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(m_choose);

    auto *divider = new RoundedPanel(0, white(0.06));
    divider->setFixedHeight(1);
    column->addWidget(divider);

    auto *status = new QWidget;
    status->setMinimumHeight(32);
    auto *line = new QHBoxLayout(status);
    line->setContentsMargins(14, 6, 14, 6);
    line->setSpacing(8);
    m_message = SheetKit::label(QString(), 8, QFont::Normal, white(0.42));
    // The message is shown literally; automatic detection could take characters in it for markup.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    // Ignoring the text's own width keeps a long message from widening the card; it wraps within
    // the space available instead.
    m_message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line->addWidget(m_message, 1);
    m_hint = SheetKit::glyphLabel(u"checkmark.circle.fill"_s, ScreenshotIntake::hint(), 8, QFont::Medium, white(0.44));
    line->addWidget(m_hint);
    // Takes up the free width when the message is hidden, so the example button stays at the right
    // edge beside the short hint.
    line->addStretch();
    m_example = new SheetButton(u"查看免登录示例"_s, {});
    m_example->setToolTip(u"载入虚构数据体验截图导入流程"_s);
    m_example->setAccessibleName(u"查看免登录示例"_s);
    line->addWidget(m_example);
    column->addWidget(status);

    connect(m_choose, &QAbstractButton::clicked, this, &PositionScreenshotInput::choosePositionScreenshot);
    // Nothing is updated here directly: the example changes the store, whose signals then lead to
    // refresh().
    connect(m_example, &QAbstractButton::clicked, this, [this] { m_store.loadPositionImportExample(); });
    Holdings &holdings = store.holdings();
    // The braced list deduces a single type, so a signal added here must have the same signature
    // as the others. With this as the receiver, the connections end when the widget is destroyed,
    // although the store lives on.
    for (auto changed : {&Holdings::screenshotChanged, &Holdings::isReadingScreenshotChanged,
                         &Holdings::isRecognizingScreenshotChanged,
                         &Holdings::isResolvingImportedSymbolsChanged, &Holdings::screenshotImportMessageChanged,
                         &Holdings::importedPositionsChanged, &Holdings::unreadScreenshotRowsChanged})
        connect(&holdings, changed, this, &PositionScreenshotInput::refresh);
    // The store may already hold a screenshot or results from earlier, and no signal announces
    // those.
    refresh();
}

PositionScreenshotInput::~PositionScreenshotInput()
{
    // The dialog's parent is the window rather than this widget, so it would otherwise stay open
    // after its receiver is gone. Deleting null does nothing.
    delete m_dialog;
}

// A new accent needs the full refresh() because the thumbnail, pill and example button each
// receive the colour as part of their look.
void PositionScreenshotInput::setAccent(const QColor &accent)
{
    if (accent == m_accent)
        return;
    m_accent = accent;
    refresh();
}

QString PositionScreenshotInput::title() const
{
    return m_title->text();
}

// Gives the words currently visible at the row's right end. The pill keeps its text while hidden,
// so the busy state has to be checked first.
QString PositionScreenshotInput::actionText() const
{
    return m_look.isBusy ? ScreenshotIntake::busyText() : m_pill->text();
}

QString PositionScreenshotInput::statusText() const
{
    return m_look.statusMessage.value_or(ScreenshotIntake::hint());
}

void PositionScreenshotInput::refresh()
{
    const Holdings &holdings = m_store.holdings();
    // The initialiser is positional, so its order must match the fields of the look's input. Rows
    // that could not be read count as a result just like imported positions.
    m_look = ScreenshotIntake::look({!holdings.screenshot().isNull(), m_isScreenshotDropTargeted,
                                     holdings.isRecognizingScreenshot(), holdings.isResolvingImportedSymbols(),
                                     holdings.screenshotImportMessage(),
                                     !holdings.importedPositions().isEmpty() || !holdings.unreadScreenshotRows().isEmpty(),
                                     holdings.isReadingScreenshot()});
    m_title->setText(m_look.title);
    m_thumbnail->setLook(holdings.screenshot(), m_accent, m_look);

    const QFont pillFont = SheetKit::font(9, QFont::DemiBold);
    // The width is measured on each pass because the pill's text changes with the look.
    const int pillWidth = SheetKit::buttonWidth(pillFont, m_look.pillText, 11, 9);
    m_pill->setText(m_look.pillText);
    m_pill->setLook({{pillWidth, 30}, 8, withOpacity(m_accent, 0.11), m_accent, pillFont, std::nullopt,
                     u"arrow.up.circle.fill"_s, 9, 1.0});
    // Pill and busy indicator share the row's end, so exactly one of them is shown.
    m_pill->setVisible(!m_look.isBusy);
    m_busy->setVisible(m_look.isBusy);
    m_choose->setAccessibleName(m_look.title);
    // Must follow the pill's setText(), because actionText() reads that label when nothing is
    // busy.
    m_choose->setAccessibleDescription(actionText());

    // A failure, or a page that gave nothing, is what the user reads next: not the grey hint line.
    m_message->setFont(SheetKit::font(m_look.statusIsProblem ? 10 : 8,
                                      m_look.statusIsProblem ? QFont::Medium : QFont::Normal));
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText,
                     m_look.statusIsProblem ? SheetKit::noteOrange() : white(0.42));
    m_message->setPalette(palette);
    m_message->setText(m_look.statusMessage.value_or(QString()));
    m_message->setAccessibleName(m_message->text());
    m_message->setToolTip(m_message->text());
    // The message and the hint exclude each other: the hint fills the line only while there is no
    // status.
    m_message->setVisible(m_look.statusMessage.has_value());
    m_hint->setVisible(!m_look.statusMessage.has_value());

    const QFont exampleFont = SheetKit::font(9, QFont::DemiBold);
    m_example->setLook({{SheetKit::buttonWidth(exampleFont, m_example->text(), 2, 9), 24}, 6,
                        std::nullopt, m_accent, exampleFont, std::nullopt, u"sparkles"_s, 9, 1.0});
    // The card's wash and border come from m_look in paintEvent(), and updating the children alone
    // would not repaint them.
    update();
}

// Keeps to one dialog: a second click brings the open one forward. The dialog is not modal, so
// this returns at once and the choice arrives later through fileSelected. Because it deletes
// itself on closing, m_dialog must read as null from then on.
void PositionScreenshotInput::choosePositionScreenshot()
{
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    // Qt's own dialog: a free-standing window, local files only, with room for the note.
    auto *dialog = new QFileDialog(window(), u"选择持仓截图"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::NonModal);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setSupportedSchemes({u"file"_s});
    dialog->setNameFilters(ScreenshotIntake::openDialogFilters(QImageReader::supportedImageFormats()));
    dialog->setLabelText(QFileDialog::Accept, u"选择图片"_s);
    dialog->setDirectory(pickerStartFolder());
    KitFileDialog::dress(dialog);
    // The grid is an internal detail of Qt's own dialog, hence the checked cast: with any other
    // layout only the note is dropped and choosing still works.
    if (auto *grid = qobject_cast<QGridLayout *>(dialog->layout())) {
        QLabel *note = new QLabel(u"选择券商持仓页面截图，图片只会在本机识别"_s);
        // rowCount() is the index of the first row after the existing ones, so the note gets a new
        // line below them across all columns.
        grid->addWidget(note, grid->rowCount(), 0, 1, grid->columnCount());
    }
    // Qt's own dialog names the chosen file (its URL signals belong to the platform dialogs).
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString &file) { importPositionScreenshot(QUrl::fromLocalFile(file)); });
    m_dialog = dialog;
    dialog->show();
}

// A plain function that returns a task, not a coroutine. The url reference is used up before
// anything suspends, which allows callers to pass a temporary.
QCoro::Task<> PositionScreenshotInput::importPositionScreenshot(const QUrl &url)
{
    const std::optional<QString> path = ScreenshotIntake::localFile({url});
    if (!path) {
        // One review, one picture: the earlier one ends as for any file that gives none.
        m_store.discardImportedPositions();
        // Set after the discard, so this message is the last word on the failed choice.
        m_store.holdings().setScreenshotImportMessage(ScreenshotImport::unreadableMessage());
        return nothing();
    }
    // Remembered before the file is read, so the picker returns to this folder even if the file
    // yields no picture.
    lastScreenshotFolder() = QFileInfo(*path).absolutePath();
    // Done first because the task below begins running as soon as it is called.
    m_store.session().setShowingEditor(true);
    return recogniseAndResolve(m_store, *path);
}

// Refreshes only when the state flips.
void PositionScreenshotInput::setDropTargeted(bool targeted)
{
    if (targeted == m_isScreenshotDropTargeted)
        return;
    m_isScreenshotDropTargeted = targeted;
    refresh();
}

void PositionScreenshotInput::dragEnterEvent(QDragEnterEvent *event)
{
    // Only a drag that carries a file of this machine is taken; web addresses are refused.
    if (!ScreenshotIntake::localFile(event->mimeData()->urls())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setDropTargeted(true);
}

// Qt sends moves only after the enter was accepted, so the files need no second check here.
void PositionScreenshotInput::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void PositionScreenshotInput::dragLeaveEvent(QDragLeaveEvent *event)
{
    QWidget::dragLeaveEvent(event);
    setDropTargeted(false);
}

// A drop is not followed by a leave event, so the highlight has to be cleared here, before either
// outcome.
void PositionScreenshotInput::dropEvent(QDropEvent *event)
{
    setDropTargeted(false);
    const std::optional<QString> file = ScreenshotIntake::localFile(event->mimeData()->urls());
    if (!file) {
        event->ignore();
        return;
    }
    // Accepted even when the file turns out to give no picture: reading it is the test.
    event->acceptProposedAction();
    // The returned task is dropped on purpose of the flow: the import runs on, and its progress
    // shows through the store's signals.
    importPositionScreenshot(QUrl::fromLocalFile(*file));
}

void PositionScreenshotInput::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset is half of the widest border, 1.5, so the thick stroke just touches the widget's
    // edge and is not cut off.
    const QRectF card = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.2f));
    painter.drawRoundedRect(card, 12, 12);
    // The accent wash goes over the dark base in a second pass, so its strength can change with
    // the look while the base stays the same.
    painter.setBrush(withOpacity(m_accent, m_look.wash));
    painter.drawRoundedRect(card, 12, 12);
    // Qt counts dash lengths in pen widths, so they depend on this choice: at 1.5 the pattern is
    // about 3.33 and 2.67, which comes back to 5 and 4 pixels; at 1 it is 5 and 4 directly.
    QPen border(m_look.accentBorder ? withOpacity(m_accent, 0.8) : white(0.08), m_look.accentBorder ? 1.5 : 1);
    // Dashes of 5 with gaps of 4, in pixels whatever the width.
    border.setDashPattern({5.0 / border.widthF(), 4.0 / border.widthF()});
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(card, 12, 12);
}
