#pragma once

#include "Models/Position.h"
#include "Store/Import/ScreenshotImport.h"
#include "Views/Editors/SheetConfirmation.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class NumberField;
class PetStore;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class SheetButton;

// One imported row under review: name, market value, day change and the
// code (required; orange while missing). Edits write the row in the store at
// once; codes the lookup finds show as they arrive.
class ImportedPositionCard final : public QWidget {
    Q_OBJECT
public:
    ImportedPositionCard(PetStore &store, const Position &row, QWidget *parent = nullptr);

    const QUuid &rowID() const { return m_row.id; }
    void setRow(const Position &row);

    QLineEdit *nameField() const { return m_name; }
    NumberField *valueField() const { return m_value; }
    NumberField *changeField() const { return m_change; }
    QLineEdit *symbolField() const { return m_symbol; }
    // The card's refused figures, one line each ("市值 不是数字"); empty while none.
    QString refusalText() const;

signals:
    // A figure's text changed, taken or refused.
    void numberTextEdited();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void edit(const std::function<void(Position &)> &change);
    void showStoredRow();
    void colourCode();

    PetStore &m_store;
    Position m_row;
    QLineEdit *m_name;
    NumberField *m_value;
    NumberField *m_change;
    QLineEdit *m_symbol;
};

// The review of imported rows in the positions editor, shown while rows
// wait: the count and the import's message, one card per row, the holdings
// the screenshot lacks (applying removes them, after asking), the rows still
// without a code, and the ways out: discard, or apply.
class ImportedPositionsPreview final : public QWidget {
    Q_OBJECT
public:
    explicit ImportedPositionsPreview(PetStore &store, QWidget *parent = nullptr);

    void setAccent(const QColor &accent);

    QList<ImportedPositionCard *> cards() const;
    QString countText() const;
    QString messageText() const;
    bool messageIsWarning() const { return m_messageIsWarning; }
    // Empty when every row has a code.
    QString missingCodesText() const;
    // The rows whose figures are refused, one line each
    // ("贵州茅台：市值 不是数字"); apply stays off while there are any.
    QString refusalText() const;
    // Empty when every held holding (other than US ones) is among the rows.
    QString missingHoldingsText() const;
    // The rows the screenshot shows that recognition could not read whole; empty while none.
    QString unreadRowsText() const;
    // Said while the screenshot's file ended before its picture did; empty otherwise.
    QString incompleteText() const;
    // The rows that share a code; apply stays off while there are any. Empty while none.
    QString sharedCodesText() const;
    SheetButton *applyButton() const { return m_apply; }
    SheetButton *discardButton() const { return m_discard; }
    // The question asked before an apply that removes held holdings; null
    // while none is asked.
    SheetConfirmation *removalConfirmation() const { return m_confirmation.data(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void refreshApply();
    void syncCards();
    QList<QUuid> rowIDs() const;
    void apply();
    // The apply itself, once every typed code's name is settled.
    void confirmAndApply();

    PetStore &m_store;
    QColor m_accent;
    bool m_messageIsWarning = false;
    QHash<QUuid, ImportedPositionCard *> m_cards;
    QPointer<SheetConfirmation> m_confirmation;
    // The rows an apply waits for names of; empty while none waits.
    QList<QUuid> m_applyWhenNamed;

    QLabel *m_count = nullptr;
    QLabel *m_message = nullptr;
    SheetButton *m_discard = nullptr;
    QScrollArea *m_strip = nullptr;
    QHBoxLayout *m_cardRow = nullptr;
    QWidget *m_missingHoldings = nullptr;
    QLabel *m_missingHoldingsNote = nullptr;
    QWidget *m_missingCodes = nullptr;
    QLabel *m_refusal = nullptr;
    QLabel *m_unreadRows = nullptr;
    QLabel *m_incomplete = nullptr;
    QLabel *m_sharedCodes = nullptr;
    SheetButton *m_apply = nullptr;
};
