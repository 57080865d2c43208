#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVariantAnimation;

// One round button of the compact toolbar: a dark disc with a thin light
// outline and a white glyph; the news button also carries a red count badge.
class CompactToolbarButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int discSide = 25;
    // The badge pokes out 4 px above and to the right of the disc.
    static constexpr int badgeReach = 4;

    CompactToolbarButton(const QString &symbol, double discOpacity, double outlineOpacity, double glyphOpacity,
                         bool hasBadge, QWidget *parent = nullptr);

    // 0 hides the badge; more than 9 shows 9.
    void setBadgeCount(int count);
    int badgeCount() const { return m_badgeCount; }

    QSize sizeHint() const override;
    QRect discRect() const;

protected:
    // Its tooltip on the column's side away from the pet, where it covers no other button.
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;

private:
    QString m_symbol;
    double m_discOpacity;
    double m_outlineOpacity;
    double m_glyphOpacity;
    bool m_hasBadge;
    int m_badgeCount = 0;
};

// The column of news, debug and settings buttons in the compact window's
// top-right corner. It slides and fades in and out in 0.14 s; only the
// buttons take clicks.
class CompactToolbar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int padding = 5;
    static constexpr int spacing = 8;

    explicit CompactToolbar(QWidget *parent = nullptr);

    // Where the open cards lie on the screen, for the buttons' tooltips to keep off.
    void setOpenCards(std::function<QList<QRect>()> openCards) { m_openCards = std::move(openCards); }
    QList<QRect> openCards() const { return m_openCards ? m_openCards() : QList<QRect>(); }

    CompactToolbarButton *newsButton() const { return m_news; }
    CompactToolbarButton *debugButton() const { return m_debug; }
    CompactToolbarButton *settingsButton() const { return m_settings; }
    QList<CompactToolbarButton *> buttons() const { return {m_news, m_debug, m_settings}; }

    // Places the column in the top-right corner of a view of this width.
    void placeIn(int viewWidth);
    // Shows or hides the column, with the slide unless `animated` is false.
    void setPresent(bool present, bool animated);
    bool isPresent() const { return m_present; }

private:
    void applyProgress(double progress);

    CompactToolbarButton *m_news;
    CompactToolbarButton *m_debug;
    CompactToolbarButton *m_settings;
    bool m_present = false;
    int m_restX = 0;
    QPointer<QVariantAnimation> m_animation;
    std::function<QList<QRect>()> m_openCards;
};
