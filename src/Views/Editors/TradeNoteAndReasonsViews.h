#pragma once

#include "ViewModels/Editors/TradeRecordEditor.h"
#include "Views/Editors/SheetKit.h"

#include <QList>
#include <QPlainTextEdit>
#include <QWidget>

class FlowLayout;
class QLabel;
class QLineEdit;

// The note's text box: 10-pixel text on the sheet's faint fill, Tab moving on
// to the next control, and "可选" shown while it is empty and not focused.
class TradeNoteEditor final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TradeNoteEditor(QWidget *parent = nullptr);
    bool showsPlaceholder() const;

signals:
    void focusChanged(bool focused);

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

// "备注": the note's box and its "37/250" counter, orange from the limit on.
// An edit that passes the limit is cut back to it.
class TradeNoteSection final : public QWidget {
    Q_OBJECT
public:
    explicit TradeNoteSection(TradeRecordEditorModel &model, QWidget *parent = nullptr);

    TradeNoteEditor *editor() const { return m_editor; }
    QLabel *counter() const { return m_counter; }

signals:
    void edited();

private:
    void textDidChange();
    void refreshCounter();

    TradeRecordEditorModel &m_model;
    TradeNoteEditor *m_editor;
    QLabel *m_counter;
};

// One reason list: its title, a chip per reason (presets first, wrapping onto
// as many lines as they need), and an input with a plus button that adds a
// reason of the user's own.
class ReasonSelector final : public QWidget {
    Q_OBJECT
public:
    ReasonSelector(const QString &title, TradeRecordEditorModel &model, QStringList TradeRecordEditorModel::*selected,
                   QString TradeRecordEditorModel::*customText, QStringList (TradeRecordEditorModel::*options)() const,
                   QWidget *parent = nullptr);

    void refresh();
    const QList<SheetButton *> &chips() const { return m_chips; }
    QLineEdit *input() const { return m_input; }
    SheetButton *addButton() const { return m_add; }

signals:
    void edited();

private:
    void rebuildChips(const QStringList &options);
    void chipToggled(const QString &reason, bool checked);
    SheetButton::Look chipLook(const QString &reason, bool selected) const;

    TradeRecordEditorModel &m_model;
    QStringList TradeRecordEditorModel::*m_selected;
    QString TradeRecordEditorModel::*m_customText;
    QStringList (TradeRecordEditorModel::*m_options)() const;
    QStringList m_shownOptions;
    FlowLayout *m_chipLayout;
    QList<SheetButton *> m_chips;
    QLineEdit *m_input;
    SheetButton *m_add;
};

// The framed box of a futures trade: entry reasons above exit reasons.
class FuturesReasonBox final : public RoundedPanel {
    Q_OBJECT
public:
    explicit FuturesReasonBox(TradeRecordEditorModel &model, QWidget *parent = nullptr);

    void refresh();
    ReasonSelector *entryReasons() const { return m_entry; }
    ReasonSelector *exitReasons() const { return m_exit; }

signals:
    void edited();

private:
    ReasonSelector *m_entry;
    ReasonSelector *m_exit;
};
