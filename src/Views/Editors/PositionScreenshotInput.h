#pragma once

#include "ViewModels/Editors/ScreenshotIntake.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

class BusySpinner;
class PetStore;
class QLabel;
class SheetButton;

// The screenshot's square in the card: the picture cropped to fill it, or a
// tinted placeholder with a picture glyph.
class ScreenshotThumbnail final : public QWidget {
    Q_OBJECT
public:
    explicit ScreenshotThumbnail(QWidget *parent = nullptr);
    void setLook(const QImage &screenshot, const QColor &accent, const ScreenshotIntake::Look &look);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_scaled;
    qint64 m_sourceKey = 0;
    QColor m_accent;
    ScreenshotIntake::Look m_look;
};

// The card's main button: thumbnail, title and hints, and the pill or the
// busy spinner; the whole area takes the click.
class ScreenshotChooseButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit ScreenshotChooseButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Where a screenshot import begins (the positions editor's card): drop a
// local image file on it or click it to choose one. The picture goes to the
// store's import, which recognises it off this thread; rows it finds then
// get their codes looked up. The card shows the screenshot, the busy state
// and the import's message; it also loads a made-up example.
class PositionScreenshotInput final : public QWidget {
    Q_OBJECT
public:
    explicit PositionScreenshotInput(PetStore &store, QWidget *parent = nullptr);
    ~PositionScreenshotInput() override;

    void setAccent(const QColor &accent);

    // Opens the file dialog for one image (only local files); a chosen file
    // is imported as if dropped. While it is open, a second call raises it.
    void choosePositionScreenshot();
    // Hands a local file to the store's import, which reads and recognises it
    // off this thread (and opens the editor), then, unless a newer import took
    // over, looks up the rows' codes; a file that gives no picture (or is not
    // local) only sets the store's message. The task runs without this card
    // and may be dropped.
    QCoro::Task<> importPositionScreenshot(const QUrl &url);

    bool isScreenshotDropTargeted() const { return m_isScreenshotDropTargeted; }
    // The open dialog, while it is open.
    QFileDialog *fileDialog() const { return m_dialog; }

    ScreenshotChooseButton *chooseButton() const { return m_choose; }
    SheetButton *exampleButton() const { return m_example; }
    QString title() const;
    // The pill's text, or "正在识别" while busy.
    QString actionText() const;
    QString statusText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setDropTargeted(bool targeted);
    void refresh();

    PetStore &m_store;
    QColor m_accent;
    bool m_isScreenshotDropTargeted = false;
    ScreenshotIntake::Look m_look;
    QPointer<QFileDialog> m_dialog;

    ScreenshotChooseButton *m_choose = nullptr;
    ScreenshotThumbnail *m_thumbnail = nullptr;
    QLabel *m_title = nullptr;
    SheetButton *m_pill = nullptr;
    QWidget *m_busy = nullptr;
    BusySpinner *m_spinner = nullptr;
    QLabel *m_message = nullptr;
    QWidget *m_hint = nullptr;
    SheetButton *m_example = nullptr;
};
