/*
 * Styles the editors' text inputs and shows why a typed number is refused. Each of the two number
 * fields keeps a state object that judges its text: typing reaches it through textEdited,
 * showRefusal then puts its verdict on the field, and a signal tells the owner when the number
 * changed. Values from outside come through setValue, whose setText emits no textEdited, so they
 * are not taken for typing. Refusals are gathered upwards as text: refusalText gives one line a
 * field, rowRefusal folds a row's lines into one, and showRefusals switches an action off while
 * that text is not empty.
 */
#include "Views/Editors/PetField.h"

#include "Views/Editors/SheetKit.h"
#include "Views/Kit/KitFields.h"

#include <QBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace PetField {

void apply(QLineEdit *field)
{
    KitFields::setLook(field, KitFields::Look::boxed);
    QFont font = field->font();
    font.setPixelSize(9);
    field->setFont(font);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgbF(1, 1, 1, 0.3f));
    field->setPalette(palette);
    field->setFixedHeight(height);
    field->setFrame(false);
    KitFields::showStartWhenLeft(field);
}

QLineEdit *make(const QString &placeholder, QWidget *parent, const QString &accessibleName)
{
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(accessibleName.isEmpty() ? placeholder : accessibleName);
    apply(field);
    return field;
}

QLabel *makeReason(QWidget *parent)
{
    auto *reason = new QLabel(parent);
    QFont font = reason->font();
    font.setPixelSize(9);
    reason->setFont(font);
    QPalette palette = reason->palette();
    palette.setColor(QPalette::WindowText, SheetKit::noteOrange());
    reason->setPalette(palette);
    reason->setWordWrap(true);
    reason->hide();
    return reason;
}

// Runs on every keystroke, so it returns early when the field and its label already carry this
// text; a new field without a refusal leaves here too, both texts being empty.
void showRefusal(QLineEdit *field, QLabel *reason, const std::optional<QString> &refusal)
{
    const QString text = refusal.value_or(QString());
    if (field->accessibleDescription() == text && reason->text() == text)
        return;
    KitFields::setRefused(field, refusal.has_value());
    field->setAccessibleDescription(text);
    // Also where the reason line is not laid out (a one-line row): the pointer finds it on the field.
    field->setToolTip(text);
    reason->setText(text);
    reason->setAccessibleName(text);
    // Until it is laid out it stays a hidden child of the field.
    if (reason->parentWidget() != field)
        reason->setVisible(refusal.has_value());
}

// Fields are named by their accessible name, so that name has to be readable to users. Two refused
// fields give two lines, none gives an empty string.
QString refusalText(std::initializer_list<std::pair<const QLineEdit *, std::optional<QString>>> fields)
{
    QStringList lines;
    for (const auto &[field, refusal] : fields) {
        if (refusal)
            lines.append(field->accessibleName() + u' ' + *refusal);
    }
    return lines.join(u'\n');
}

// Two refused fields, "备用市值 不是数字" and "数量 不是数字", become "贵州茅台：备用市值 不是数字，数量 不是数字". Keeping a row
// free of line breaks lets rowRefusals join rows by line and showRefusals cut out the first row
// whole.
QString rowRefusal(const QString &rowName, const QString &refusals)
{
    return refusals.isEmpty() ? QString() : rowName.trimmed() + u"："_s + refusals.split(u'\n').join(u"，"_s);
}

void showRefusals(QWidget *action, QLabel *line, const QString &refused)
{
    action->setEnabled(refused.isEmpty());
    action->setAccessibleDescription(refused);
    action->setToolTip(refused);
    // Cuts at the first line break, so the footer keeps to one line however many rows are refused.
    line->setText(refused.section(u'\n', 0, 0));
    line->setAccessibleName(line->text());
    line->setVisible(!refused.isEmpty());
}

// The box is returned without a parent; the caller's layout takes it over. Adding the field and
// the label to the column makes them children of the box, which is what lets showRefusal show the
// label from then on.
QWidget *withReason(QLineEdit *field, QLabel *reason, int height)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(field);
    column->addWidget(reason);
    column->addStretch();
    box->setFixedHeight(height);
    // Equal minimum and maximum mean the field was given a fixed width, which the box copies. Set
    // that width before calling this, or the box stays free to stretch.
    if (field->minimumWidth() == field->maximumWidth())
        box->setFixedWidth(field->maximumWidth());
    reason->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A refusal shown while the label was still the field's child left it hidden, so its
    // visibility is caught up from its text here.
    reason->setVisible(!reason->text().isEmpty());
    return box;
}

} // namespace PetField

OptionalNumberField::OptionalNumberField(const QString &placeholder, std::optional<double> value, NumberRange range,
                                         QWidget *parent)
    : QLineEdit(parent)
    , m_state(value, range)
    , m_reason(PetField::makeReason(this))
{
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder);
    setText(m_state.text());
    PetField::apply(this);
    connect(this, &QLineEdit::textEdited, this, &OptionalNumberField::textWasEdited);
    // Unlike in NumberField, the text is not rewritten when the edit ends.
    connect(this, &QLineEdit::editingFinished, this, [this] { m_state.finishEditing(); });
}

void OptionalNumberField::setValue(std::optional<double> value)
{
    if (!m_state.setValue(value))
        return;
    setText(m_state.text());
    PetField::showRefusal(this, m_reason, m_state.refusal());
    // The text now gives a rounded number (or none): the caller holds that.
    if (m_state.value() != value)
        emit valueChanged();
}

void OptionalNumberField::textWasEdited(const QString &text)
{
    const bool changed = m_state.setText(text);
    // Refreshed even when the value did not change, since a text can turn from taken to refused
    // while the value stays.
    PetField::showRefusal(this, m_reason, m_state.refusal());
    if (changed)
        emit valueChanged();
}

NumberField::NumberField(const QString &placeholder, NumberFieldRule rule, double value, QWidget *parent)
    : QLineEdit(parent)
    , m_state(rule, value)
    , m_reason(PetField::makeReason(this))
{
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder);
    setText(m_state.text());
    PetField::apply(this);
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        const bool changed = m_state.setText(text);
        PetField::showRefusal(this, m_reason, m_state.refusal());
        // Emitted last, because a listener may call setValue on this same field before the emit
        // returns, as PositionEditorRowView does.
        if (changed)
            emit valueEdited(m_state.value());
    });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (m_state.finishEditing())
            showText();
    });
}

// When the state reports nothing to show, the text and cursor are left untouched, so a value
// echoed back during typing does not disturb it.
void NumberField::setValue(double value)
{
    if (m_state.setValue(value))
        showText();
}

void NumberField::showText()
{
    setText(m_state.text());
    PetField::showRefusal(this, m_reason, m_state.refusal());
}
