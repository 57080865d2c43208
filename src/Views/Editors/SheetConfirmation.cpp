/*
 * Covers a sheet with a dimming layer and a card that asks one question, answered by confirming or
 * cancelling. It is built hidden; open() fits it to the sheet, lays out the card and puts the
 * focus on the cancel button. Buttons and Escape all end in finish(), which hides it, schedules
 * its deletion and emits one of the two signals. An instance therefore serves for one question,
 * and the asker makes a new one each time.
 */
#include "Views/Editors/SheetConfirmation.h"

#include "Views/Editors/SheetControls.h"
#include "Views/Editors/SheetKit.h"
#include "Views/Kit/KitAccessibility.h"
#include "Views/Kit/KitScrollArea.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

using namespace Qt::Literals::StringLiterals;
using SheetKit::standardRed;
using SheetKit::white;

namespace {

// The width is fixed; placeCard() derives the height from the text.
constexpr int cardWidth = 300;
constexpr double cardRadius = 14;

// The card: the sheet's gradient, a faint outline.
class ConfirmationCard final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRectF box(rect());
        KitPainting::paintRoundedBox(painter, box, cardRadius, SheetKit::sheetGradient(box), white(0.14));
    }
};

} // namespace

// The sheet must not be null: it is the parent, the area to cover and the object watched for
// resizing.
SheetConfirmation::SheetConfirmation(const QString &question, const QString &message, const QString &confirmText,
                                     QWidget *sheet)
    : QWidget(sheet)
    , m_card(new ConfirmationCard(this))
{
    // A static local is initialised once, so the accessibility role is registered with the first
    // question and not again.
    static const bool roles = [] {
        KitAccessibility::addRoles({{u"SheetConfirmation"_s, QAccessible::AlertMessage}});
        return true;
    }();
    Q_UNUSED(roles);
    setAccessibleName(question);
    setAccessibleDescription(message);
    // Nothing beneath takes the pointer while the question stands.
    setAttribute(Qt::WA_NoMousePropagation);
    // The layer itself takes no focus; the buttons hold it, and keys they leave unhandled pass up
    // to keyPressEvent().
    setFocusPolicy(Qt::NoFocus);

    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(20, 20, 20, 18);
    column->setSpacing(6);
    m_question = SheetKit::label(question, 13, QFont::DemiBold, Qt::white);
    m_question->setWordWrap(true);
    column->addWidget(m_question);
    m_message = SheetKit::label(message, 10, QFont::Normal, white(0.6));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_messageArea = new QScrollArea;
    m_messageArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    KitScrollArea::makeTransparent(m_messageArea);
    m_messageArea->setWidget(m_message);
    column->addWidget(m_messageArea);
    column->addSpacing(12);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    const QFont cancelFont = SheetKit::font(13);
    m_cancel = new SheetButton(u"取消"_s, {{SheetKit::buttonWidth(cancelFont, u"取消"_s, 12), 30}, 8, white(0.06),
                                         white(0.72), cancelFont, std::nullopt, std::nullopt, 10, 1, white(0.08)});
    const QFont confirmFont = SheetKit::font(11, QFont::Bold);
    m_confirm = new SheetButton(confirmText, {{SheetKit::buttonWidth(confirmFont, confirmText, 16), 30}, 8,
                                              standardRed(0.88), Qt::white, confirmFont});
    m_cancel->setAccessibleName(u"取消"_s);
    m_confirm->setAccessibleName(confirmText);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);

    connect(m_cancel, &QAbstractButton::clicked, this, [this] { finish(false); });
    connect(m_confirm, &QAbstractButton::clicked, this, [this] { finish(true); });
    sheet->installEventFilter(this);
    // An explicit hide keeps the question from appearing together with its sheet; open() shows it.
    hide();
}

void SheetConfirmation::open()
{
    // The size comes first, because placeCard() limits and centres the card by this widget's own
    // size.
    setGeometry(parentWidget()->rect());
    placeCard();
    show();
    raise();
    // With the focus on cancel, pressing Return straight away declines instead of confirming.
    m_cancel->setFocus(Qt::OtherFocusReason);
}

void SheetConfirmation::placeCard()
{
    // A wrapped label's own size hint assumes a width of its own: the card
    // takes the height its message needs at the width it has.
    const QMargins margins = m_card->layout()->contentsMargins();
    // 300 less the side margins of 20 each leaves 260 for the text.
    const int textWidth = cardWidth - margins.left() - margins.right();
    // With the message area at height 0, the layout's height is that of everything else on the
    // card.
    m_messageArea->setFixedSize(textWidth, 0);
    const int rest = m_card->layout()->totalHeightForWidth(cardWidth);
    // Keeps 24 free above and below, but at least three lines for the message. With a height of
    // 620 and a rest of 130 the room is 620 - 48 - 130 = 442.
    const int room = std::max(3 * m_message->fontMetrics().lineSpacing(), height() - 2 * 24 - rest);
    int lineWidth = textWidth;
    const bool scrolls = m_message->heightForWidth(textWidth) > room;
    m_messageArea->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The scroll bar takes its width from the text, which then wraps into more lines, so the
    // height is measured again at the narrower width.
    if (scrolls)
        lineWidth -= m_messageArea->verticalScrollBar()->sizeHint().width();
    m_message->setFixedSize(lineWidth, m_message->heightForWidth(lineWidth));
    m_messageArea->setFixedHeight(std::min(m_message->height(), room));
    m_card->setFixedSize(cardWidth, m_card->layout()->totalHeightForWidth(cardWidth));
    // Centres the card; one taller than the sheet starts at the top, so the question stays in
    // view.
    m_card->move((width() - m_card->width()) / 2, std::max(0, (height() - m_card->height()) / 2));
}

void SheetConfirmation::finish(bool confirm)
{
    // A second answer, or one before open(), finds the widget hidden and emits nothing.
    if (isHidden())
        return;
    hide();
    // Asked afresh each time; a hidden question would still be read out.
    deleteLater();
    // The deletion waits for the event loop, so the object is still valid while the signal is
    // handled.
    if (confirm)
        emit confirmed();
    else
        emit cancelled();
}

bool SheetConfirmation::eventFilter(QObject *watched, QEvent *event)
{
    // The sheet grew or shrank: cover it again.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        // A hidden question needs no update here, as open() measures the sheet itself.
        setGeometry(parentWidget()->rect());
        placeCard();
    }
    return QWidget::eventFilter(watched, event);
}

void SheetConfirmation::keyPressEvent(QKeyEvent *event)
{
    // Escape leaves the question, not the sheet.
    if (event->key() == Qt::Key_Escape) {
        finish(false);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        // Return, Enter and Space press the button that has the focus, so the answer follows the
        // Tab position.
        if (auto *button = qobject_cast<SheetButton *>(focusWidget()))
            button->click();
        event->accept();
        return;
    }
    // Typing reaches nothing beneath.
    event->accept();
}

// With two buttons, forward and backward lead to the same place, so the direction is ignored.
// Returning true tells Qt the Tab is handled and keeps the focus from reaching the sheet's fields.
bool SheetConfirmation::focusNextPrevChild(bool)
{
    // The focus stays on the two buttons.
    (m_cancel->hasFocus() ? static_cast<QWidget *>(m_confirm) : m_cancel)->setFocus(Qt::TabFocusReason);
    return true;
}

void SheetConfirmation::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Dims the sheet beneath; the card is a child widget and is painted over this.
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.55f));
}
