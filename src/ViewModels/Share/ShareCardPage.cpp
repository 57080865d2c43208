/*
 * Gathers the portfolio's current figures into a ShareCard, has the installed renderer draw it,
 * and copies the picture or saves it as a PNG. Copying and saving each end in setFeedback, which
 * records success or failure next to the text so the line's colour can follow it. Saving needs a
 * renderer, while copying also needs the desktop services; without them the action reports
 * failure. Two signals reach the page: stateChanged for its controls and feedback, contentChanged
 * when the poster itself may need drawing again.
 */
#include "ViewModels/Share/ShareCardPage.h"

#include "Foundation/Clock.h"
#include "Foundation/Paths.h"
#include "Foundation/SafeFile.h"
#include "ViewModels/Shell/MainViewModel.h"
#include "ViewModels/Shared/Palette.h"
#include "ViewModels/Shared/ViewSettings.h"
#include "Store/PetStore.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

// Enough for any burst of saves within one second.
constexpr int maximumCopies = 999;

} // namespace

ShareCardPageModel::ShareCardPageModel(MainViewModel &view, SharePosterServices *services, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_services(services)
{
    MainViewSheets &sheets = view.sheets();
    connect(&sheets, &MainViewSheets::shareStateChanged, this, &ShareCardPageModel::stateChanged);
    // The sheets announce every kind of sheet through one signal, so other kinds are dropped here
    // before the share state is read.
    connect(&sheets, &MainViewSheets::sheetChanged, this, [this](SheetKind kind) {
        if (kind != SheetKind::shareCard)
            return;
        const bool showing = showingShareCard();
        // A new opening has saved nothing yet.
        if (showing)
            setLastSavedFile(QString());
        // Emitted after the reset, so a listener that reacts to the opening finds no file left
        // from an earlier one.
        emit showingShareCardChanged(showing);
    });
    connect(&view, &MainViewModel::petChanged, this, &ShareCardPageModel::contentChanged);
    connect(&view, &MainViewModel::positionsChanged, this, &ShareCardPageModel::contentChanged);
}

bool ShareCardPageModel::showingShareCard() const
{
    return m_view.sheets().showingShareCard();
}

bool ShareCardPageModel::shareShowsProfitAmount() const
{
    return m_view.sheets().shareShowsProfitAmount();
}

bool ShareCardPageModel::shareIncludePositions() const
{
    return m_view.sheets().shareIncludePositions();
}

QString ShareCardPageModel::shareFeedback() const
{
    return m_view.sheets().shareFeedback();
}

void ShareCardPageModel::openShareCard()
{
    // Cleared before the page opens; the clear in the sheetChanged handler then finds nothing to
    // change and emits nothing.
    setLastSavedFile(QString());
    m_view.sheets().openShareCard();
}

void ShareCardPageModel::closeShareCard()
{
    m_view.sheets().setShowingShareCard(false);
}

void ShareCardPageModel::setShareShowsProfitAmount(bool shows)
{
    m_view.sheets().setShareShowsProfitAmount(shows);
}

void ShareCardPageModel::setShareIncludePositions(bool include)
{
    m_view.sheets().setShareIncludePositions(include);
}

PetMood ShareCardPageModel::shareMood() const
{
    return m_view.shareMood();
}

QColor ShareCardPageModel::moodColor() const
{
    // The saved colour style is read on each call, so a changed setting shows the next time the
    // colour is asked for.
    return PriceColors::color(PriceColors::saved(m_view.viewSettings().settings()), shareMood());
}

QColor ShareCardPageModel::feedbackColor() const
{
    return m_feedbackWorked ? Palette::systemGreen() : Palette::systemOrange();
}

ShareCard ShareCardPageModel::shareCardContent() const
{
    const PetStore &store = m_view.store();
    Figures figures;
    figures.totalReturn = store.totalReturn();
    figures.estimatedDayProfit = store.estimatedDayProfit();
    figures.showsProfitAmount = shareShowsProfitAmount();
    figures.includePositions = shareIncludePositions();
    figures.mood = shareMood();
    figures.appearance = m_view.selectedAppearance();
    // Holdings are fetched only when the switch is on; otherwise the list stays empty and no
    // position reaches the card.
    if (figures.includePositions)
        figures.topPositions = store.news().topPositions();
    // The lambda holds the store by reference, which is fine because cardContent calls it before
    // this function returns. Figures kept for longer would need the store to outlive them.
    figures.todayChange = [&store](const Position &position) { return store.todayChange(position); };
    // The moment is taken once here and travels with the card, so whatever uses card.date agrees
    // with the poster.
    figures.date = Clock::current().now();
    figures.colorStyle = PriceColors::saved(m_view.viewSettings().settings());
    return cardContent(figures);
}

ShareCard ShareCardPageModel::cardContent(const Figures &figures)
{
    ShareCard card;
    card.returnRate = figures.totalReturn;
    card.profitAmount = figures.estimatedDayProfit;
    card.showsProfitAmount = figures.showsProfitAmount;
    card.mood = figures.mood;
    card.appearance = figures.appearance;
    // The flag is tested again because callers may pass figures with positions filled in but the
    // switch off.
    if (figures.includePositions) {
        // Picked by stored value, shown with today's change (live when quoted).
        for (Position position : figures.topPositions) {
            // position is a copy, so the caller's list keeps its stored change. Without a
            // todayChange function the stored change is shown.
            if (figures.todayChange)
                position.change = figures.todayChange(position);
            card.positions.append(position);
        }
    }
    card.date = figures.date;
    card.colorStyle = figures.colorStyle;
    return card;
}

QImage ShareCardPageModel::renderShareImage() const
{
    // No renderer gives a null image, the same result as a failed drawing, so callers need one
    // check for both.
    return m_renderer ? m_renderer(shareCardContent()) : QImage();
}

void ShareCardPageModel::copyShareCard()
{
    const QImage image = renderShareImage();
    if (image.isNull()) {
        setFeedback(renderFailedFeedback(), false);
        return;
    }
    // Missing services count as a failed copy, not as a silent no-op.
    const bool copied = m_services && m_services->copyImage(image);
    setFeedback(copied ? copiedFeedback() : copyFailedFeedback(), copied);
}

void ShareCardPageModel::saveShareCard()
{
    // The card is kept instead of calling renderShareImage(), because its date also names the
    // file; a second card could carry a later second than the poster.
    const ShareCard card = shareCardContent();
    const QImage image = m_renderer ? m_renderer(card) : QImage();
    QByteArray png;
    QBuffer buffer(&png);
    // The PNG is encoded in memory first, so a drawing or encoding failure ends here before any
    // folder or file is touched.
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") || png.isEmpty()) {
        setFeedback(renderFailedFeedback(), false);
        return;
    }

    const std::optional<QString> folder = Paths::folderForSavedPictures();
    if (!folder) {
        setFeedback(saveFailedFeedback(u"无法创建图片文件夹"_s), false);
        return;
    }
    QString path;
    QString error;
    // Tries the plain name first, then numbered ones: a second save within the same second finds
    // copy 1 taken and gets the name ending in "-2". A written file sets path, which ends the
    // loop.
    for (int copy = 1; copy <= maximumCopies && path.isEmpty(); ++copy) {
        const QString candidate = QDir(*folder).filePath(SharePoster::fileName(card.date, copy));
        switch (SafeFile::writeNew(candidate, png, &error)) {
        case SafeFile::NewFileResult::written:
            path = candidate;
            break;
        // A taken name is no error; path stays empty and the loop goes on to the next number.
        case SafeFile::NewFileResult::exists:
            break;
        // Any other failure ends the save at once with its own reason instead of trying further
        // names.
        case SafeFile::NewFileResult::failed:
            setFeedback(saveFailedFeedback(error), false);
            return;
        }
    }
    // Reached with an empty path only when all the allowed names were taken.
    if (path.isEmpty()) {
        setFeedback(saveFailedFeedback(u"同名文件太多"_s), false);
        return;
    }
    // Set only after a successful write, so a later save that fails leaves the earlier file
    // available to showSavedFileInFolder().
    setLastSavedFile(path);
    setFeedback(savedFeedback(*folder), true);
}

void ShareCardPageModel::showSavedFileInFolder()
{
    if (!m_lastSavedFile.isEmpty() && m_services)
        m_services->showInFolder(m_lastSavedFile);
}

void ShareCardPageModel::setFeedback(const QString &text, bool worked)
{
    // The flag goes first: setting the text can wake listeners through the sheets, and
    // feedbackColor() must already match the new text.
    m_feedbackWorked = worked;
    m_view.sheets().setShareFeedback(text);
}

void ShareCardPageModel::setLastSavedFile(const QString &path)
{
    // An unchanged path emits nothing, so repeated clears cause no needless refresh.
    if (path == m_lastSavedFile)
        return;
    m_lastSavedFile = path;
    emit stateChanged();
}

QString ShareCardPageModel::title()
{
    return u"晒收益"_s;
}

QString ShareCardPageModel::subtitle()
{
    return u"生成带宠物的收益海报，可隐藏金额和持仓"_s;
}

QString ShareCardPageModel::amountSwitchTitle()
{
    return u"显示今日收益金额"_s;
}

QString ShareCardPageModel::amountSwitchNote()
{
    return u"默认隐藏具体金额，海报仍会显示收益率"_s;
}

QString ShareCardPageModel::holdingsSwitchTitle()
{
    return u"显示前三持仓"_s;
}

QString ShareCardPageModel::holdingsSwitchNote()
{
    return u"关闭后不在海报中暴露具体持仓名称"_s;
}

QString ShareCardPageModel::copyTitle()
{
    return u"复制"_s;
}

QString ShareCardPageModel::saveTitle()
{
    return u"保存"_s;
}

QString ShareCardPageModel::showInFolderTitle()
{
    return u"在文件夹中显示"_s;
}

QString ShareCardPageModel::renderFailedFeedback()
{
    return u"生成图片失败"_s;
}

QString ShareCardPageModel::copiedFeedback()
{
    return u"已复制，去微信/群聊里直接粘贴吧"_s;
}

QString ShareCardPageModel::copyFailedFeedback()
{
    return u"复制失败：剪贴板没有收到图片"_s;
}

QString ShareCardPageModel::savedFeedback(const QString &folder)
{
    // The home folder's own name is usually the account name, which would tell the user little, so
    // it gets its own wording.
    if (QFileInfo(folder) == QFileInfo(QDir::homePath()))
        return u"已保存到主文件夹"_s;
    return u"已保存到「"_s + QFileInfo(folder).fileName() + u"」文件夹"_s;
}

QString ShareCardPageModel::saveFailedFeedback(const QString &reason)
{
    return u"保存失败："_s + reason;
}
