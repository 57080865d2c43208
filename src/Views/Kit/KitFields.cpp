#include "Views/Kit/KitFields.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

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
                m_field->setCursorPosition(0);
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A menu or popup opened from the field takes the focus only for a moment.
        if (watched == m_field && event->type() == QEvent::FocusOut
            && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            // After the field's own handling, which may set a finished text.
            QTimer::singleShot(0, this, [this] {
                if (!m_field->hasFocus())
                    m_field->setCursorPosition(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit *m_field;
};

} // namespace

void showStartWhenLeft(QLineEdit *field)
{
    static constexpr char kWatched[] = "kitShowsStartWhenLeft";
    if (field->property(kWatched).toBool())
        return;
    field->setProperty(kWatched, true);
    new StartWhenLeft(field);
}

void keepRoomForReason(QLabel *reason)
{
    QSizePolicy policy = reason->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    reason->setSizePolicy(policy);
    // As high as the label itself makes one line of its font.
    const QString text = reason->text();
    reason->setText(QStringLiteral("0"));
    reason->setMinimumHeight(reason->sizeHint().height());
    reason->setText(text);
}

} // namespace KitFields
