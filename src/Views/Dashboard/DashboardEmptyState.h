#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

class FittedLabel;
class PillButton;
class QVBoxLayout;

// What an empty table shows in its place: a large symbol in an accent
// colour, a title and a detail line, centred, and optionally a button.
class DashboardEmptyState : public QWidget {
    Q_OBJECT
public:
    struct Content {
        QString symbol;
        QString title;
        QString detail;
        QFont::Weight detailWeight = QFont::Normal;
        int textSpacing = 4;
    };

    explicit DashboardEmptyState(const Content &content, QWidget *parent = nullptr);

    // The symbol's colour (drawn at 0.72 of its opacity).
    void setAccent(const QColor &accent);
    const QColor &accent() const { return m_accent; }
    // A button below the texts; its look is the caller's.
    PillButton *addButton(const QString &symbol, const QString &title);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    QColor m_accent = Qt::white;
    QVBoxLayout *m_column;
    FittedLabel *m_title;
};
