#pragma once

#include "ViewModels/Share/ShareCardPage.h"
#include "Views/Sheets/SheetPage.h"

#include <QWidget>

class DebugButton;
class DebugSwitch;
class QLabel;
class ShareCardView;

// The desktop's side of sharing: the clipboard, read back after each copy,
// and the file manager (FileManager1 over D-Bus, else the folder opened).
class DesktopShareServices final : public SharePosterServices {
public:
    bool copyImage(const QImage &image) override;
    void showInFolder(const QString &filePath) override;
};

// The share poster page, 356 wide: a title with a close button, the live
// preview of today's poster, the two privacy switches (amount, top three
// holdings), the buttons that copy the poster, save it as a PNG where the
// user keeps pictures and show the saved file in its folder, and the line that
// reports the last action. Its state is the main view's, through the model
// (MainViewSheets); the page draws the poster for the model's actions. The
// close button and Escape close the page in that state and ask to dismiss
// it. The sheet host builds one with its model per opening.
class ShareCardPage final : public SheetPage {
    Q_OBJECT
public:
    static constexpr int pageWidth = 356;

    explicit ShareCardPage(ShareCardPageModel &model, QWidget *parent = nullptr);

    ShareCardView *preview() const { return m_preview; }
    DebugSwitch *amountSwitch() const { return m_amount; }
    DebugSwitch *holdingsSwitch() const { return m_holdings; }
    DebugButton *copyButton() const { return m_copy; }
    DebugButton *saveButton() const { return m_save; }
    DebugButton *showInFolderButton() const { return m_showInFolder; }
    DebugButton *closeButton() const { return m_close; }
    QLabel *feedbackLabel() const { return m_feedback; }

    QSize sizeHint() const override;
    // Closes the page in the main view's state, then asks to be dismissed.
    void dismiss() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refreshState();
    void refreshPreview();

    ShareCardPageModel &m_model;
    ShareCardView *m_preview;
    DebugSwitch *m_amount;
    DebugSwitch *m_holdings;
    DebugButton *m_copy;
    DebugButton *m_save;
    DebugButton *m_showInFolder;
    DebugButton *m_close = nullptr;
    QLabel *m_feedback;
};
