#pragma once

#include "Pet/ReturnSource.h"

#include <QColor>
#include <QLabel>

class QPainter;

// A locked demonstration return looks exactly like a live one, so whatever
// shows a return marks the ones that stand in for it. Painted views (the
// pet's badge, a dashboard row) draw the padlock alone with ReturnLockMark;
// windows put a ReturnLockIndicator beside the value.
namespace ReturnLockMark {

// Closed padlock for a locked return, open for a debugging mock, centred in
// the box; nothing for the live return.
void paint(QPainter &painter, ReturnSource source, const QRectF &box, const QColor &colour);

// Locked orange, mocked soft white.
QColor tint(ReturnSource source);

} // namespace ReturnLockMark

// A small capsule: the padlock, "锁定" or "模拟", and the value when given.
// Hidden while the return is live. A screen reader reads it as a label
// ("锁定收益 +3.20%").
class ReturnLockIndicator final : public QLabel {
    Q_OBJECT
public:
    explicit ReturnLockIndicator(QWidget *parent = nullptr);

    void setSource(ReturnSource source, const QString &returnText = {});
    ReturnSource source() const { return m_source; }
    // What the capsule reads: "锁定 +3.20%".
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;

    ReturnSource m_source = ReturnSource::live;
    QString m_returnText;
};
