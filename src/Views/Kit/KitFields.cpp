#include "Views/Kit/KitFields.h"

#include "Views/Kit/KitPainting.h"

#include <QEvent>
#include <QFocusEvent>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTimer>

#include <optional>

namespace KitFields {

namespace {

class StartWhenLeft final : public QObject {
public:
    explicit StartWhenLeft(QLineEdit *field)
        : QObject(field)
        , m_field(field)
    {
        field->installEventFilter(this);
        // A text set from outside (not typed) puts the caret, and so the view, at its end.
        connect(field, &QLineEdit::textChanged, this, [this] {
            if (!m_field->hasFocus() && !m_field->isModified())
                park();
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_field || (event->type() != QEvent::FocusOut && event->type() != QEvent::FocusIn))
            return QObject::eventFilter(watched, event);
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (event->type() == QEvent::FocusOut) {
            // A popup opened from the field, or another window, takes the focus
            // only for a while: the field stays its window's focus.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                // After the field's own handling, which may set a finished text.
                QTimer::singleShot(0, this, [this] {
                    if (!m_field->hasFocus())
                        park();
                });
            }
        } else {
            // Given the focus by the program rather than by a click or Tab (which
            // place the caret themselves): typing goes on at the end, as before.
            const bool placesCaret = reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason
                || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
            if (m_parked && !placesCaret)
                m_field->end(false);
            m_parked = false;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void park()
    {
        m_field->setCursorPosition(0);
        m_parked = true;
    }

    QLineEdit *m_field;
    // The caret was put at the start only to show the text from there.
    bool m_parked = false;
};

constexpr char kLook[] = "kitFieldLook";
constexpr char kRefused[] = "kitFieldRefused";
constexpr int kBoxRadius = 7;
// The text's distance from a boxed field's edges: the outline and the padding inside it.
constexpr QMargins kBoxedText{8, 1, 8, 1};

std::optional<Look> lookOf(const QWidget *widget)
{
    const QVariant look = widget ? widget->property(kLook) : QVariant();
    return look.isValid() ? std::optional(Look(look.toInt())) : std::nullopt;
}

// One style for every field with a look: it draws their panel and leaves the
// rest (the text, the caret, the context menu) to the application's style.
class FieldStyle final : public QProxyStyle {
public:
    explicit FieldStyle(QStyle *base)
        : QProxyStyle(base)
    {
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        const std::optional<Look> look = lookOf(widget);
        if (!look || (element != PE_PanelLineEdit && element != PE_FrameLineEdit)) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        if (element == PE_FrameLineEdit || *look == Look::plain)
            return;
        const bool refused = widget->property(kRefused).toBool();
        const bool focused = option->state.testFlag(State_HasFocus);
        const QColor orange(255, 149, 0, 230);
        const QColor outline = refused ? orange : focused ? QColor(255, 255, 255, 115) : QColor(255, 255, 255, 18);
        KitPainting::paintRoundedBox(*painter, option->rect, kBoxRadius, QColor(255, 255, 255, 14), outline,
                                     focused ? 2 : 1);
    }

    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override
    {
        // The text's room is the field less its text margins, under any style.
        if (element == SE_LineEditContents && lookOf(widget))
            return option->rect;
        return QProxyStyle::subElementRect(element, option, widget);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        if (type == CT_LineEdit && lookOf(widget))
            return size;
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
};

QStyle *fieldStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        // A base of the application's own kind, owned by the proxy.
        QStyle *base = QStyleFactory::create(QApplication::style()->name());
        style = new FieldStyle(base);
        style->setParent(qApp);
    }
    return style;
}

} // namespace

void setLook(QLineEdit *field, Look look)
{
    field->setProperty(kLook, int(look));
    field->setFrame(false);
    field->setTextMargins(look == Look::boxed ? kBoxedText : QMargins());
    QPalette palette = field->palette();
    palette.setColor(QPalette::Highlight, QColor(255, 255, 255, 60));
    field->setPalette(palette);
    if (field->style() != fieldStyle())
        field->setStyle(fieldStyle());
    field->update();
}

void setRefused(QLineEdit *field, bool refused)
{
    if (field->property(kRefused).toBool() == refused)
        return;
    field->setProperty(kRefused, refused);
    field->update();
}

void showStartWhenLeft(QLineEdit *field)
{
    static constexpr char kWatched[] = "kitShowsStartWhenLeft";
    if (field->property(kWatched).toBool())
        return;
    field->setProperty(kWatched, true);
    new StartWhenLeft(field);
}

void keepRoom(QWidget *widget, bool kept)
{
    QSizePolicy policy = widget->sizePolicy();
    if (policy.retainSizeWhenHidden() == kept)
        return;
    policy.setRetainSizeWhenHidden(kept);
    widget->setSizePolicy(policy);
}

void keepRoomForReason(QLabel *reason)
{
    keepRoom(reason);
    // As high as the label itself makes one line of its font, with a Han
    // character in it: a face that draws those may stand taller than one for figures.
    const QString text = reason->text();
    reason->setText(QStringLiteral("0年"));
    reason->setMinimumHeight(reason->sizeHint().height());
    reason->setText(text);
}

} // namespace KitFields
