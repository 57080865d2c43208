#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QString>
#include <QUrl>

#include <optional>

// The screenshot card of the positions editor: what it shows for the state
// of the import, and which dropped or chosen file it reads.
namespace ScreenshotIntake {

struct State {
    bool hasScreenshot = false;
    bool isDropTargeted = false;
    bool isRecognizingScreenshot = false;
    bool isResolvingImportedSymbols = false;
    std::optional<QString> screenshotImportMessage;
    // Rows under review, read whole or not: the review shows the message then.
    bool hasImportedRows = false;
    // A dropped or chosen file is being read.
    bool isReadingScreenshot = false;
};

struct Look {
    QString title;
    // The pill at the right, unless busy.
    QString pillText;
    // The spinner and "正在识别" stand in for the pill.
    bool isBusy = false;
    // The import's message while no rows are pending (the review shows it
    // otherwise); else the default hint.
    std::optional<QString> statusMessage;
    // The message says the import failed or found nothing: it stands out
    // (orange, larger, wrapped), not as the grey hint line.
    bool statusIsProblem = false;
    // Accent opacities: the thumbnail's outline, the empty thumbnail's
    // fill, the card's wash; and whether the border is the accent's dashes.
    double thumbnailOutline = 0.18;
    double placeholderFill = 0.12;
    double wash = 0.025;
    bool accentBorder = false;
};

Look look(const State &state);

QString hint();
QString busyText();

// The open dialog's file types, from the formats this build reads: PNG and
// JPG first (what broker apps save), then the other pictures a phone or a
// desktop saves screenshots as, where they can be read. Icons, cursors and
// drawings are left out: no screenshot comes as one.
QStringList openDialogFilters(const QList<QByteArray> &readableFormats);

// The file a drop or the open dialog hands over: the first local file among
// the URLs; none when there is none (remote addresses are never read).
std::optional<QString> localFile(const QList<QUrl> &urls);

} // namespace ScreenshotIntake
