/*
 * Builds the page for a sheet: a table maps a SheetKind to a factory, and build() runs the factory
 * for the context's kind and wires the page's dismissal signal. Factories read the view's
 * MainViewSheets or its store at the moment of the call, and the holding, alert and trade
 * factories fall back to the placeholder when their input is absent. Those inputs are copied out
 * once, so an open page keeps them; only the holding editor is refreshed from here, by market and
 * preference signals.
 */
#include "Views/Sheets/SheetPages.h"

#include "ViewModels/Shell/MainViewModel.h"
#include "ViewModels/Shared/MarketFormatting.h"
#include "Store/PetStore.h"
#include "Views/Shop/PetStorePage.h"
#include "Views/Share/ShareCardPage.h"
#include "Views/Editors/PositionHoldingEditorView.h"
#include "Views/Editors/PositionsEditorView.h"
#include "Views/Editors/TradeRecordEditorView.h"
#include "Views/Kit/KitPainting.h"
#include "Views/Preferences/AlpacaSettingsPage.h"
#include "Views/Preferences/IndexSettingsView.h"
#include "Views/Preferences/PriceAlertEditor.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// What the sheet would be given, as one line for the stand-in.
QString subject(const SheetPageContext &context)
{
    const MainViewSheets &sheets = context.view.sheets();
    switch (context.kind) {
    case SheetKind::holdingEditor:
        // The input may be gone although the kind is set; the switch is then left and the empty
        // string returned. The price here is optional and has its own missing text, unlike the
        // alert's below.
        if (const auto input = sheets.holdingEditorInput())
            return input->position.name + u" · 现价 "_s +
                   (input->currentPrice ? MarketFormatting::price(*input->currentPrice) : MarketFormatting::missing.toString());
        break;
    case SheetKind::priceAlert:
        if (const auto input = sheets.priceAlertInput())
            return input->position.name + u" · 现价 "_s + MarketFormatting::price(input->currentPrice);
        break;
    case SheetKind::editTradeRecord:
        if (const auto input = sheets.tradeRecordEditorInput(context.kind); input && input->record)
            return input->record->name;
        break;
    // A new trade record ends up here too: there is no record yet to take a name from.
    default:
        break;
    }
    return {};
}

QWidget *petStorePage(const SheetPageContext &context, QWidget *parent)
{
    return new PetStorePage(context.view, parent);
}

// The page works on the view's own share state (MainViewSheets); the model
// that acts for it lives as long as the page, so each opening starts afresh.
QWidget *shareCardPage(const SheetPageContext &context, QWidget *parent)
{
    // Static, since the model keeps working with this pointer after the function returns; every
    // share page opened uses the same object.
    static DesktopShareServices desktop;
    auto *model = new ShareCardPageModel(context.view, &desktop);
    auto *page = new ShareCardPage(*model, parent);
    // The page takes the model by reference, so the model is made first and parented afterwards.
    // As a child it is deleted by the page's QWidget base, after ShareCardPage's own destructor
    // has run.
    model->setParent(page);
    return page;
}

// Only the values around the holding; the position and the save callback stay as the editor was
// constructed with them.
HoldingEditorContext holdingEditorContext(const HoldingEditorInput &input)
{
    return {input.currentPrice, input.currency, input.exchangeRate, input.exchangeRateUpdatedAt, input.colorStyle};
}

QWidget *holdingEditorPage(const SheetPageContext &context, QWidget *parent)
{
    const std::optional<HoldingEditorInput> input = context.view.sheets().holdingEditorInput();
    if (!input)
        return new PlaceholderSheetPage(context, parent);
    auto *page = new PositionHoldingEditorView(input->position, input->currentPrice, input->currency,
                                               input->exchangeRate, input->exchangeRateUpdatedAt, input->colorStyle,
                                               input->onSave, parent);
    // A new quote, rate or colour style reaches the open sheet; what was typed stays.
    MainViewModel &view = context.view;
    // Captures the view, not the context, which is a local of the caller and gone by the time a
    // signal arrives. The input is read again on each signal; if there is none any more, the page
    // keeps its last values.
    const auto follow = [page, &view] {
        if (const std::optional<HoldingEditorInput> fresh = view.sheets().holdingEditorInput())
            page->setContext(holdingEditorContext(*fresh));
    };
    PetStore &store = view.store();
    // With the page as receiver, these connections end when it is destroyed, so the captured page
    // pointer is never used after that.
    QObject::connect(&store.market(), &MarketFeed::positionMarketsChanged, page, follow);
    QObject::connect(&store.market(), &MarketFeed::currencyRatesChanged, page, follow);
    QObject::connect(&store.preferences(), &Preferences::priceColorStyleChanged, page, follow);
    return page;
}

// A page that works on the store by itself.
template<typename Page>
QWidget *storeSheetPage(const SheetPageContext &context, QWidget *parent)
{
    return new Page(context.view.store(), parent);
}

QWidget *priceAlertPage(const SheetPageContext &context, QWidget *parent)
{
    const std::optional<PriceAlertInput> input = context.view.sheets().priceAlertInput();
    if (!input)
        return new PlaceholderSheetPage(context, parent);
    return new PriceAlertEditor(input->position, input->currentPrice, input->existingRule, input->colorStyle,
                                input->onSave, input->onDelete, parent);
}

// The editor works on the store's holdings and the main view's search text; closing it clears the store's flag.
QWidget *positionsEditorPage(const SheetPageContext &context, QWidget *parent)
{
    return new PositionsEditorView(context.view.sheets(), parent);
}

QWidget *tradeRecordPage(const SheetPageContext &context, QWidget *parent)
{
    // One factory serves both new and edited records; passing the kind on picks the input that
    // belongs to this sheet.
    const std::optional<TradeRecordEditorInput> input = context.view.sheets().tradeRecordEditorInput(context.kind);
    if (!input)
        return new PlaceholderSheetPage(context, parent);
    return new TradeRecordEditorView(input->positions, input->colorStyle, input->record, input->onSave, input->onDelete,
                                     parent);
}

} // namespace

// With a null parent the caller must take ownership, as SheetDialog does by putting the page in
// its scroller. An empty table entry yields the placeholder. A factory's widget that is no
// SheetPage is still returned, but its dismissal is not connected.
QWidget *SheetPages::build(const SheetPageContext &context, QWidget *parent) const
{
    const Factory &factory = (*this)[context.kind];
    QWidget *page = factory ? factory(context, parent) : new PlaceholderSheetPage(context, parent);
    // Every page asks to be dismissed the same way.
    if (auto *sheetPage = qobject_cast<SheetPage *>(page); sheetPage && context.dismiss)
        QObject::connect(sheetPage, &SheetPage::dismissRequested, sheetPage, context.dismiss);
    return page;
}

SheetPages SheetPages::defaults()
{
    SheetPages pages;
    pages[SheetKind::petStore] = petStorePage;
    pages[SheetKind::shareCard] = shareCardPage;
    pages[SheetKind::positionsEditor] = positionsEditorPage;
    pages[SheetKind::holdingEditor] = holdingEditorPage;
    pages[SheetKind::alpacaSettings] = storeSheetPage<AlpacaSettingsPage>;
    pages[SheetKind::indexSettings] = storeSheetPage<IndexSettingsView>;
    pages[SheetKind::priceAlert] = priceAlertPage;
    pages[SheetKind::newTradeRecord] = tradeRecordPage;
    pages[SheetKind::editTradeRecord] = tradeRecordPage;
    return pages;
}

PlaceholderSheetPage::PlaceholderSheetPage(const SheetPageContext &context, QWidget *parent)
    : SheetPage(parent)
{
    // Leaves the corners outside the rounded box drawn in paintEvent() see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(u"placeholder-"_s + Enum::rawValue(context.kind));
    QPalette light = palette();
    light.setColor(QPalette::WindowText, Qt::white);
    setPalette(light);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 26, 28, 22);
    column->setSpacing(10);
    auto *title = new QLabel(Enum::label(context.kind), this);
    title->setFont(KitPainting::pixelFont(font(), 17, QFont::DemiBold));
    title->setAccessibleName(Enum::label(context.kind));
    column->addWidget(title);
    auto *later = new QLabel(Enum::label(context.kind) + u"将在后续版本提供"_s, this);
    later->setWordWrap(true);
    later->setStyleSheet(u"color: rgba(255, 255, 255, 150);"_s);
    column->addWidget(later);
    if (const QString about = subject(context); !about.isEmpty()) {
        auto *line = new QLabel(about, this);
        line->setStyleSheet(u"color: rgba(255, 255, 255, 110);"_s);
        column->addWidget(line);
    }
    // Takes up the spare height, keeping the button at the bottom when the page is stretched.
    column->addStretch(1);
    m_close = new QPushButton(u"关闭"_s, this);
    m_close->setAccessibleName(u"关闭"_s);
    m_close->setDefault(true);
    column->addWidget(m_close, 0, Qt::AlignRight);
    // Ends in the same dismiss() as Escape; the signal it emits reaches the presenter only through
    // the connection made in build().
    connect(m_close, &QPushButton::clicked, this, &SheetPage::dismiss);
}

void PlaceholderSheetPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Runs corner to corner of the current size, so it is rebuilt on each paint: at 440 × 300 the
    // point (220, 150) is halfway, its red midway between 0.1 and 0.05, at 0.075.
    QLinearGradient fill(0, 0, width(), height());
    fill.setColorAt(0, QColor::fromRgbF(0.1f, 0.11f, 0.15f));
    fill.setColorAt(1, QColor::fromRgbF(0.05f, 0.055f, 0.08f));
    KitPainting::paintRoundedBox(painter, QRectF(rect()), 14, fill, KitPainting::white(0.1));
}
