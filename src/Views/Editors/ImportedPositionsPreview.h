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
class QGridLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class SheetButton;

// The frame every card of the review shares, 196 wide: the name, a line
// under it (what the row is recorded as, or what an unread row needs), the
// market value and the change under their titles (the change's "%" after
// it), and the code, with room for a button beside it. Orange-outlined while
// it stands for a row that was not read whole.
class ReviewCard : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize size{196, 128};

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *symbolField() const { return m_symbol; }
    QLabel *noteLabel() const { return m_note; }
    QLabel *valueTitle() const { return m_valueTitle; }
    QLabel *changeTitle() const { return m_changeTitle; }
    // The field a user asked to see this card is taken to first.
    virtual QWidget *firstFieldToComplete() const = 0;

protected:
    ReviewCard(bool unread, QWidget *parent);
    // The two figure fields, each under its title.
    void setFigures(QLineEdit *value, QLineEdit *change);
    // A button after the code (an unread row's "列入").
    void addBesideCode(QWidget *button);
    void paintEvent(QPaintEvent *event) override;

    QLineEdit *m_name;
    QLabel *m_note;
    QLabel *m_valueTitle;
    QLabel *m_changeTitle;
    QLineEdit *m_symbol;

private:
    bool m_unread;
    class QHBoxLayout *m_figures;
    class QHBoxLayout *m_codeRow;
};

// One imported row under review: the name as the screenshot showed it, what
// the row will be recorded as when its code names it otherwise, the market
// value and day change, and the code (required; orange while missing).
// Edits write the row in the store at once; codes the lookup finds show as
// they arrive.
class ImportedPositionCard final : public ReviewCard {
    Q_OBJECT
public:
    ImportedPositionCard(PetStore &store, const Position &row, QWidget *parent = nullptr);

    const QUuid &rowID() const { return m_row.id; }
    void setRow(const Position &row);

    NumberField *valueField() const { return m_value; }
    NumberField *changeField() const { return m_change; }
    // "记为「普门科技」" while the row is recorded under another name than it shows; empty otherwise.
    QString recordedNameText() const;
    // The card's refused figures, one line each ("市值 不是数字"); empty while none.
    QString refusalText() const;
    QWidget *firstFieldToComplete() const override;

signals:
    // A figure's text changed, taken or refused.
    void numberTextEdited();

private:
    void edit(const std::function<void(Position &)> &change);
    void showStoredRow();

    PetStore &m_store;
    Position m_row;
    NumberField *m_value;
    NumberField *m_change;
};

// A row the screenshot shows that recognition could not read whole: what was
// read (name or code, any figures) in fields the user completes, advice that
// fits why it was left out, and "列入", which takes it into the rows once it
// has a name, a value and a change. Until then applying leaves it out.
class UnreadPositionCard final : public ReviewCard {
    Q_OBJECT
public:
    UnreadPositionCard(PetStore &store, const ScreenshotImport::UnreadReviewRow &row, QWidget *parent = nullptr);

    const QUuid &rowID() const { return m_row.id; }
    void setRow(const ScreenshotImport::UnreadReviewRow &row);

    QLineEdit *valueField() const { return m_value; }
    QLineEdit *changeField() const { return m_change; }
    QString adviceText() const;
    SheetButton *includeButton() const { return m_include; }
    QWidget *firstFieldToComplete() const override;

private:
    void edited();
    void showReasons();

    PetStore &m_store;
    ScreenshotImport::UnreadReviewRow m_row;
    QLineEdit *m_value;
    QLineEdit *m_change;
    QLabel *m_valueReason;
    QLabel *m_changeReason;
    SheetButton *m_include;
};

// The review of imported rows in the positions editor, shown while rows wait
// (read whole or not): the count and how many rows need the user, the
// import's message, notes on what applying does (holdings removed, or kept
// because the picture is only part of the list or shows them unread; names a
// code corrected; rows without or sharing a code), each note with "查看",
// which brings its next row's card into view; the cards in rows of three,
// which scroll up and down under the wheel; and the ways out: discard, or
// apply.
class ImportedPositionsPreview final : public QWidget {
    Q_OBJECT
public:
    explicit ImportedPositionsPreview(PetStore &store, QWidget *parent = nullptr);

    void setAccent(const QColor &accent);

    // The rows' cards built so far, in row order; the unread rows' cards (shown first) apart. Cards are
    // built for the lines in view and the next one, and further as scrolling, Tab or a note's "查看"
    // reaches them; once built they stay for the review.
    QList<ImportedPositionCard *> cards() const;
    QList<UnreadPositionCard *> unreadCards() const;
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
    // Said while the list goes on beyond the picture; empty otherwise.
    QString listContinuesText() const;
    // The rows the screenshot shows that recognition could not read whole; empty while none.
    QString unreadRowsText() const;
    // Said while the screenshot's file ended before its picture did; empty otherwise.
    QString incompleteText() const;
    // The rows that share a code; apply stays off while there are any. Empty while none.
    QString sharedCodesText() const;
    // The rows whose code names another security than the name read; empty while none.
    QString nameDisagreementsText() const;
    SheetButton *applyButton() const { return m_apply; }
    SheetButton *discardButton() const { return m_discard; }
    // The "查看" of the notes on unread rows, rows without a code, rows sharing one, names a code corrected.
    SheetButton *unreadRowsJump() const { return m_unreadJump; }
    SheetButton *missingCodesJump() const { return m_missingCodesJump; }
    SheetButton *sharedCodesJump() const { return m_sharedCodesJump; }
    SheetButton *nameDisagreementsJump() const { return m_disagreementsJump; }
    // The cards' area, which scrolls up and down.
    QScrollArea *cardStrip() const { return m_strip; }
    // The question asked before an apply that removes held holdings; null
    // while none is asked.
    SheetConfirmation *removalConfirmation() const { return m_confirmation.data(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void refreshApply();
    // True when the rows are another review's (or none): the last one's cards are all gone.
    bool syncCards();
    void placeCards();
    void holdNotesRoom(bool anotherReview);
    QList<QUuid> rowIDs() const;
    void apply();
    // The apply itself, once every typed code's name is settled.
    void confirmAndApply();
    // Brings the card of the next of `ids` after the one last shown for this note into view and to the keyboard.
    void revealNext(const QList<QUuid> &ids, QUuid &last);
    // The row's card, built (with the lines before it) if it was not yet.
    ReviewCard *card(const QUuid &id);
    // The rows' ids in the cards' order: the unread rows first.
    QList<QUuid> reviewOrder() const;
    int linesInView() const;

    PetStore &m_store;
    QColor m_accent;
    bool m_messageIsWarning = false;
    quint64 m_review = 0;
    // Lines of cards built in this review.
    int m_builtLines = 0;
    QHash<QUuid, ImportedPositionCard *> m_cards;
    QHash<QUuid, UnreadPositionCard *> m_unreadCards;
    QPointer<SheetConfirmation> m_confirmation;
    // The rows an apply waits for names of; empty while none waits.
    QList<QUuid> m_applyWhenNamed;
    // The rows each note's "查看" showed last.
    QUuid m_lastUnread;
    QUuid m_lastMissingCode;
    QUuid m_lastSharedCode;
    QUuid m_lastDisagreement;

    QLabel *m_count = nullptr;
    QLabel *m_message = nullptr;
    SheetButton *m_discard = nullptr;
    QScrollArea *m_strip = nullptr;
    QGridLayout *m_grid = nullptr;
    QWidget *m_missingHoldings = nullptr;
    QLabel *m_missingHoldingsNote = nullptr;
    QLabel *m_listContinues = nullptr;
    QWidget *m_unreadRows = nullptr;
    QLabel *m_unreadRowsNote = nullptr;
    SheetButton *m_unreadJump = nullptr;
    QLabel *m_incomplete = nullptr;
    QWidget *m_sharedCodes = nullptr;
    QLabel *m_sharedCodesNote = nullptr;
    SheetButton *m_sharedCodesJump = nullptr;
    QWidget *m_disagreements = nullptr;
    QLabel *m_disagreementsNote = nullptr;
    SheetButton *m_disagreementsJump = nullptr;
    QWidget *m_missingCodes = nullptr;
    SheetButton *m_missingCodesJump = nullptr;
    QLabel *m_refusal = nullptr;
    SheetButton *m_apply = nullptr;
};
