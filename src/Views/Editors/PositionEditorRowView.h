#pragma once

#include "Models/Position.h"

#include <QWidget>

#include <functional>

class NumberField;
class OptionalNumberField;
class PetStore;
class QLineEdit;
class SheetButton;

// One holding in the positions editor, on one line: name, code, fallback
// value, quantity, cost and day change, and a delete button. Every edit writes the
// holding in the store at once (its delayed save follows; a code's edit ends
// when the field is left, see PetStore::editPosition); a change made
// elsewhere shows in the fields without disturbing what is being typed.
class PositionEditorRowView final : public QWidget {
    Q_OBJECT
public:
    // The widths of the columns after the name; the headers use them too.
    static constexpr int symbolWidth = 92;
    static constexpr int valueWidth = 86;
    static constexpr int quantityWidth = 78;
    static constexpr int costWidth = 78;
    static constexpr int changeWidth = 74;
    static constexpr int deleteWidth = 28;
    static constexpr int spacing = 8;
    // Above and below the fields: a row is PetField::height + 2 × this high.
    static constexpr int verticalInset = 5;

    PositionEditorRowView(PetStore &store, const Position &position, QWidget *parent = nullptr);
    // A code being typed is judged as it stands when the row goes.
    ~PositionEditorRowView() override;

    const QUuid &positionID() const { return m_position.id; }
    // The holding as the store now has it.
    void setPosition(const Position &position);

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *symbolField() const { return m_symbol; }
    NumberField *valueField() const { return m_value; }
    OptionalNumberField *quantityField() const { return m_quantity; }
    OptionalNumberField *costPriceField() const { return m_costPrice; }
    NumberField *changeField() const { return m_change; }
    SheetButton *deleteButton() const { return m_delete; }
    // The number fields whose text is refused, with why: "收益% 不是数字",
    // one a line; empty when every field takes its text.
    QString refusalText() const;

signals:
    void deleteRequested(const QUuid &id);
    // A number field's text changed, so whether it is refused may have too.
    void numberTextEdited();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Writes the holding with one field changed.
    void edit(const std::function<void(Position &)> &change);

    PetStore &m_store;
    Position m_position;
    QLineEdit *m_name;
    QLineEdit *m_symbol;
    NumberField *m_value;
    OptionalNumberField *m_quantity;
    OptionalNumberField *m_costPrice;
    NumberField *m_change;
    SheetButton *m_delete;
};
