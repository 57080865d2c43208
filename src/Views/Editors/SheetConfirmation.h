#pragma once

#include <QWidget>

class QLabel;
class SheetButton;

// A question the sheet asks before something final, drawn inside the sheet
// in its own dark style: it dims the whole sheet and holds a small card with
// the question, what follows (whole at any length: wrapped, and scrolling
// within the card when it is taller than the sheet), "取消" and the
// confirming button in red. It is the sheet's own state: the sheet beneath takes no pointer nor
// keyboard while it shows; "取消" or Escape closes it with the sheet left as
// it was, the confirming button closes it and reports `confirmed`; either
// way it then deletes itself. To screen readers it is an alert named after
// its question.
class SheetConfirmation final : public QWidget {
    Q_OBJECT
public:
    SheetConfirmation(const QString &question, const QString &message, const QString &confirmText, QWidget *sheet);

    // Covers the sheet and takes the focus (on "取消").
    void open();
    // Closes it as "取消" does (what it asked about is gone).
    void cancel() { finish(false); }

    QLabel *questionLabel() const { return m_question; }
    QLabel *messageLabel() const { return m_message; }
    SheetButton *cancelButton() const { return m_cancel; }
    SheetButton *confirmButton() const { return m_confirm; }

signals:
    void confirmed();
    void cancelled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void finish(bool confirm);
    // The card as high as its whole text needs at its width; a message taller
    // than the sheet leaves scrolls within the card.
    void placeCard();

    QWidget *m_card;
    class QScrollArea *m_messageArea;
    QLabel *m_question;
    QLabel *m_message;
    SheetButton *m_cancel;
    SheetButton *m_confirm;
};
