/*
 * Maps the import's state to the look of the screenshot card, and picks the file types and the
 * file it takes. The functions keep no state, so the caller asks for a new look whenever its flags
 * change.
 */
#include "ViewModels/Editors/ScreenshotIntake.h"

#include "Store/Import/ScreenshotImport.h"

using namespace Qt::Literals::StringLiterals;

namespace ScreenshotIntake {

Look look(const State &state)
{
    Look out;
    // A drag over the card outranks the loaded state in the title, but leaves the pill text alone.
    if (state.isDropTargeted)
        out.title = u"松开图片，立即识别"_s;
    else
        out.title = state.hasScreenshot ? u"已载入持仓截图"_s : u"上传持仓截图"_s;
    out.pillText = state.hasScreenshot ? u"重新选择"_s : u"选择图片"_s;
    out.isBusy = state.isReadingScreenshot || state.isRecognizingScreenshot || state.isResolvingImportedSymbols;
    if (!state.hasImportedRows) {
        out.statusMessage = state.screenshotImportMessage;
        out.statusIsProblem = out.statusMessage && ScreenshotImport::isProblemMessage(*out.statusMessage);
    }
    out.thumbnailOutline = state.hasScreenshot ? 0.35 : 0.18;
    out.placeholderFill = state.isDropTargeted ? 0.24 : 0.12;
    out.wash = state.isDropTargeted ? 0.08 : 0.025;
    out.accentBorder = state.isDropTargeted;
    return out;
}

QString hint()
{
    return u"支持 PNG、JPG 和常见券商持仓截图"_s;
}

QString busyText()
{
    return u"正在识别"_s;
}

QStringList openDialogFilters(const QList<QByteArray> &readableFormats)
{
    // Keeps the order given here, not that of readableFormats: with "jpeg" and "png" readable, the
    // first filter lists "*.png *.jpeg".
    auto patterns = [&](std::initializer_list<const char *> formats) {
        QStringList found;
        for (const char *format : formats) {
            if (readableFormats.contains(QByteArray(format)))
                found.append(u"*."_s + QLatin1StringView(format));
        }
        return found;
    };
    QStringList filters{u"PNG、JPG 截图 ("_s + patterns({"png", "jpg", "jpeg"}).join(u' ') + u')'};
    const QStringList others = patterns({"webp", "heic", "heif", "avif", "bmp", "gif", "tif", "tiff"});
    // The first filter is present in any case; this one is added only when it has a pattern.
    if (!others.isEmpty())
        filters.append(u"其他图片 ("_s + others.join(u' ') + u')');
    return filters;
}

std::optional<QString> localFile(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls) {
        // A file URL can have an empty path, so being local is not enough; such a URL is passed
        // over for the next.
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            return url.toLocalFile();
    }
    return std::nullopt;
}

} // namespace ScreenshotIntake
