#pragma once

#include "ViewModels/Share/SharePoster.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

class MainViewModel;

// What the share page needs from the desktop; implemented by the platform
// layer, replaced by fakes in tests.
class SharePosterServices {
public:
    virtual ~SharePosterServices() = default;
    // Puts the image on the clipboard; true only when the clipboard then
    // holds an image of the same size.
    virtual bool copyImage(const QImage &image) = 0;
    // Shows the file selected in the file manager, or at least its folder.
    virtual void showInFolder(const QString &filePath) = 0;
};

// The share poster page's actions on one copy of the main view. The page's
// state (whether it is shown, the two privacy switches, the feedback line)
// is that copy's MainViewSheets, read and written here, so every opening
// through MainViewSheets::openShareCard() starts with both switches off and
// an empty line. Each action renders the poster anew from the store at that
// moment and writes its outcome into the feedback line; nothing reports
// through a dialog.
class ShareCardPageModel final : public QObject {
    Q_OBJECT
public:
    // Draws a poster at the render scale; a null image when it cannot.
    using Renderer = std::function<QImage(const ShareCard &card)>;

    ShareCardPageModel(MainViewModel &view, SharePosterServices *services = nullptr, QObject *parent = nullptr);

    MainViewModel &view() const { return m_view; }
    void setServices(SharePosterServices *services) { m_services = services; }
    void setRenderer(Renderer renderer) { m_renderer = std::move(renderer); }

    // The main view's share state.
    bool showingShareCard() const;
    bool shareShowsProfitAmount() const;
    bool shareIncludePositions() const;
    QString shareFeedback() const;
    // The file the last save of this opening wrote; empty before one.
    QString lastSavedFile() const { return m_lastSavedFile; }

    // Hides amount and holdings, clears the feedback, then shows the page.
    void openShareCard();
    // The page's close control.
    void closeShareCard();
    void setShareShowsProfitAmount(bool shows);
    void setShareIncludePositions(bool include);

    // The shown pet's mood from the portfolio's own total return (the
    // page's tint); its colour under the saved colour style.
    PetMood shareMood() const;
    QColor moodColor() const;
    // The feedback line's colour: green for what worked, orange for what did
    // not; never the mood's colour, which may be the red of a gain.
    QColor feedbackColor() const;

    // Today's poster from the store as it is now.
    ShareCard shareCardContent() const;
    // The same from given figures: the holdings are the largest three by
    // stored value, each showing today's change as todayChange gives it.
    struct Figures {
        double totalReturn = 0;
        double estimatedDayProfit = 0;
        bool showsProfitAmount = false;
        bool includePositions = false;
        PetMood mood = PetMood::bull;
        PetAppearance appearance = PetAppearance::robot();
        QList<Position> topPositions;
        std::function<double(const Position &)> todayChange;
        QDateTime date;
        PriceColorStyle colorStyle = PriceColorStyle::redUpGreenDown;
    };
    static ShareCard cardContent(const Figures &figures);
    // The poster at twice its size (1080 × 1320); null when it cannot be drawn.
    QImage renderShareImage() const;

    // Puts the poster on the clipboard and checks that it arrived.
    void copyShareCard();
    // Writes the poster as a PNG where the user keeps pictures
    // (Paths::folderForSavedPictures), never over another file, and says
    // which folder; the file manager is left alone.
    void saveShareCard();
    // Shows the last saved poster in the file manager.
    void showSavedFileInFolder();

    // The page's fixed texts.
    static QString title();
    static QString subtitle();
    static QString amountSwitchTitle();
    static QString amountSwitchNote();
    static QString holdingsSwitchTitle();
    static QString holdingsSwitchNote();
    static QString copyTitle();
    static QString saveTitle();
    static QString showInFolderTitle();
    // The feedback lines.
    static QString renderFailedFeedback();
    static QString copiedFeedback();
    static QString copyFailedFeedback();
    // "已保存到「图片」文件夹", by the folder's own name.
    static QString savedFeedback(const QString &folder);
    static QString saveFailedFeedback(const QString &reason);

signals:
    void showingShareCardChanged(bool showing);
    // A switch, the feedback line or the saved file changed (in this model or
    // through the main view's sheets).
    void stateChanged();
    // What the poster shows may have changed (store, pet, colour style).
    void contentChanged();

private:
    void setFeedback(const QString &text, bool worked);
    void setLastSavedFile(const QString &path);

    MainViewModel &m_view;
    SharePosterServices *m_services;
    Renderer m_renderer;
    QString m_lastSavedFile;
    bool m_feedbackWorked = true;
};
