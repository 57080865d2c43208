/*
 * Derives what one view of the pet displays from the shared store, debug state and view settings,
 * and turns their change signals into its own. The getters compute their answer on each call, so
 * petChanged carries no data and only tells listeners to read again. The return flows from
 * displayReturnValue() into the text, mood, badge colour and status line. The window size and the
 * bubble market's open state are cached only to notice when they change. Setters mostly write to
 * the shared objects, whose signals then come back through the constructor's connections.
 */
#include "ViewModels/Shell/MainViewModel.h"

#include "ViewModels/Shell/MainWindowGeometry.h"
#include "ViewModels/Shared/MarketFormatting.h"
#include "ViewModels/Shared/ViewSettings.h"
#include "Pet/PetDebugState.h"
#include "Store/AnonymousUsageAnalytics.h"
#include "Store/PetStore.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

QColor MainViewModel::compactReturnBadgeGreen()
{
    return QColor::fromRgbF(0.08f, 0.56f, 0.30f);
}

QColor MainViewModel::popoverBackground()
{
    return QColor::fromRgbF(0.035f, 0.05f, 0.08f);
}

// The header declares m_dashboard last, so the other members are already initialised when it
// receives *this. The body has not run at that point, so m_compactWindowSize is still unset.
// Moving the member up in the class would hand the dashboard a less complete object.
MainViewModel::MainViewModel(PetStore &store, PetDebugState &debugState, ViewSettings &viewSettings, bool isDebugWindow,
                             WindowOpener openWindow, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_debugState(debugState)
    , m_viewSettings(viewSettings)
    , m_isDebugWindow(isDebugWindow)
    , m_openWindow(std::move(openWindow))
    , m_hover(viewSettings)
    , m_sheets(store)
    , m_dashboard(*this)
{
    // Filled before any signal is connected, so that noteScale() has a real size to compare with.
    // Otherwise the first appearance change would be announced as a resize even if the size stayed
    // the same.
    m_compactWindowSize = compactWindowSize();

    auto pet = [this] { emit petChanged(); };
    // What the pet, its badge and its accessible text show.
    const Holdings &holdings = store.holdings();
    const MarketFeed &market = store.market();
    const Preferences &preferences = store.preferences();
    const NewsAndAlerts &news = store.news();
    const AppSession &session = store.session();
    connect(&holdings, &Holdings::positionsChanged, this, pet);
    // A braced list in a range-for needs elements of one type, so these loops take only signals of
    // the same class with the same parameters. A signal with another signature needs its own
    // connect.
    for (auto signal : {&MarketFeed::positionMarketsChanged, &MarketFeed::marketUpdatedAtChanged,
                        &MarketFeed::currencyRatesChanged})
        connect(&market, signal, this, pet);
    for (auto signal : {&Preferences::includeUSInReturnChanged, &Preferences::returnDisplayModeChanged,
                        &Preferences::returnDisplayPositionIDChanged, &Preferences::priceColorStyleChanged,
                        &Preferences::returnAnimationEnabledChanged, &Preferences::returnAnimationIntervalSecondsChanged,
                        &Preferences::returnChangeBubbleEnabledChanged, &Preferences::returnBubbleMarketChanged})
        connect(&preferences, signal, this, pet);
    for (auto signal : {&NewsAndAlerts::isPriceAlertAnimatingChanged, &NewsAndAlerts::priceAlertAnimationTokenChanged})
        connect(&news, signal, this, pet);
    for (auto signal : {&AppSession::isAppActiveChanged, &AppSession::isPetWindowVisibleChanged,
                        &AppSession::isSystemAsleepChanged, &AppSession::areScreensAsleepChanged}) {
        connect(&session, signal, this, pet);
        // A session change can begin or end throttling, so the minute check has to be dropped or
        // started again as well.
        connect(&session, signal, this, &MainViewModel::watchBubbleMarket);
    }
    connect(&preferences, &Preferences::returnBubbleMarketChanged, this, &MainViewModel::watchBubbleMarket);
    // Takes the first reading and starts the chain of minute checks, which otherwise would wait
    // for one of the signals above.
    watchBubbleMarket();

    connect(&holdings, &Holdings::positionsChanged, this, &MainViewModel::positionsChanged);
    connect(&market, &MarketFeed::positionMarketsChanged, this, &MainViewModel::positionsChanged);
    // The colour style counts as a positions change too, so a view that listens only to
    // positionsChanged also learns that its gain and loss colours are different.
    connect(&preferences, &Preferences::priceColorStyleChanged, this, &MainViewModel::positionsChanged);
    for (auto signal : {&NewsAndAlerts::newsItemsChanged, &NewsAndAlerts::hiddenNewsIDsChanged})
        connect(&news, signal, this, &MainViewModel::newsChanged);

    connect(&debugState, &PetDebugState::mockingReturnChanged, this, pet);
    connect(&debugState, &PetDebugState::mockReturnRateChanged, this, pet);
    connect(&debugState, &PetDebugState::overrideEnabledChanged, this, pet);
    connect(&debugState, &PetDebugState::overrideValueChanged, this, pet);
    connect(&debugState, &PetDebugState::previewActionChanged, this, pet);
    connect(&debugState, &PetDebugState::speedMultiplierChanged, this, pet);
    connect(&debugState, &PetDebugState::actionTokenChanged, this, &MainViewModel::triggerPetMotion);
    connect(&debugState, &PetDebugState::appearanceSettingsChanged, this, [this] {
        // Runs first, so a new window size is announced before the pet's own change.
        noteScale();
        emit petChanged();
    });
    connect(&viewSettings, &ViewSettings::selectedAppearanceRawChanged, this, [this] {
        noteScale();
        emit petChanged();
    });
}

std::optional<double> MainViewModel::displayReturnValue() const
{
    // The mock is tested first and only in the debug window, while the override reaches both
    // windows. With a mock of 3 and an override of 5, the debug window shows 3 and the main window
    // 5.
    if (m_isDebugWindow && m_debugState.isMockingReturn())
        return m_debugState.mockReturnRate();
    if (m_debugState.overrideEnabled())
        return m_debugState.overrideValue();
    return m_store.displayableReturn();
}

double MainViewModel::displayReturn() const
{
    // A missing value becomes 0, so mood() is bull while there is no quote. Callers that must tell
    // "no value" from a flat return use displayReturnValue() instead.
    return displayReturnValue().value_or(0.0);
}

QString MainViewModel::displayReturnText() const
{
    return MarketFormatting::percent(displayReturnValue());
}

PetMood MainViewModel::mood() const
{
    return displayReturn() >= 0 ? PetMood::bull : PetMood::bear;
}

ReturnSource MainViewModel::returnSource() const
{
    // These are the same two conditions that displayReturnValue() tests. Change them together, or
    // the spoken suffix may name a different source from the number beside it.
    return ReturnSources::of(m_isDebugWindow && m_debugState.isMockingReturn(), m_debugState.overrideEnabled());
}

QColor MainViewModel::moodColor() const
{
    return PriceColors::color(m_store.preferences().priceColorStyle(), mood());
}

PetMood MainViewModel::shareMood() const
{
    // Reads the store directly, so neither the mock nor the override affects it.
    return m_store.totalReturn() >= 0 ? PetMood::bull : PetMood::bear;
}

QColor MainViewModel::compactReturnBadgeColor() const
{
    return compactReturnBadgeColor(displayReturnValue(), m_store.preferences().priceColorStyle());
}

QColor MainViewModel::compactReturnBadgeColor(std::optional<double> shown, PriceColorStyle style)
{
    if (!shown) {
        QColor dimmed = MarketColorPalette::neutralMarketColor();
        // Scales the alpha the neutral colour already has instead of replacing it: 0.46 becomes
        // about 0.25.
        dimmed.setAlphaF(dimmed.alphaF() * 0.55f);
        return dimmed;
    }
    const PetMood mood = *shown >= 0 ? PetMood::bull : PetMood::bear;
    // Red whenever the return points the way the user's convention paints red.
    const bool red = (style == PriceColorStyle::redUpGreenDown && mood == PetMood::bull) ||
                     (style == PriceColorStyle::greenUpRedDown && mood == PetMood::bear);
    // With redUpGreenDown, +1.2 is painted red and -1.2 green; greenUpRedDown swaps the two. Green
    // is the fixed badge colour, whereas red comes from the user's palette at 90 % opacity.
    if (!red)
        return compactReturnBadgeGreen();
    QColor colour = PriceColors::color(style, mood);
    colour.setAlphaF(0.9f);
    return colour;
}

QString MainViewModel::statusText() const
{
    return statusText(displayReturnValue());
}

QString MainViewModel::statusText(std::optional<double> shown)
{
    if (!shown)
        return u"行情更新中，先别急着下判断"_s;
    const double r = *shown;
    // The limits are tested from the highest down and the first match wins, so their order
    // matters: 2.4 fails the test for 5 and stops at the one for 2.
    if (r >= 0) {
        if (r >= 5)
            return u"财迷小牛开心到冒金光了"_s;
        if (r >= 2)
            return u"小牛开心得蹦起来了"_s;
        if (r >= 1)
            return u"小牛开始微笑了"_s;
        return u"小牛平静地陪着你"_s;
    }
    // Exactly -3 still gets the milder text; -3.01 gets the other.
    return r >= -3 ? u"小熊今天有点紧张"_s : u"小熊需要你的安慰"_s;
}

QColor MainViewModel::gainColor() const
{
    return PriceColors::gainColor(m_store.preferences().priceColorStyle());
}

QColor MainViewModel::lossColor() const
{
    return PriceColors::lossColor(m_store.preferences().priceColorStyle());
}

MarketColorPalette MainViewModel::marketPalette() const
{
    return {gainColor(), lossColor(), MarketColorPalette::neutralMarketColor()};
}

PetAppearance MainViewModel::selectedAppearance() const
{
    // The stored text may name no known pet, or one that is not available now, so both are
    // checked. The fallback is not written back, which leaves the stored choice in place for when
    // that pet is available again.
    const auto chosen = PetAppearance::fromRawValue(m_viewSettings.selectedAppearanceRaw());
    if (chosen && PetAppearance::availableCases().contains(*chosen))
        return *chosen;
    return PetAppearance::robot();
}

PetAnimationSettings MainViewModel::selectedAnimationSettings() const
{
    return m_debugState.settings(selectedAppearance());
}

std::optional<PetAnimationAction> MainViewModel::activePetPreviewAction() const
{
    // The alert is tested first, so a previewed action gives way while it runs and comes back
    // afterwards without being set again.
    if (m_store.news().isPriceAlertAnimating())
        return PetAnimationAction::run;
    return m_debugState.previewAction();
}

QString MainViewModel::activePetViewID() const
{
    // A change in either token, the display mode or the chosen position gives a different string.
    // The word "total" fills the last place when no position is chosen.
    const auto position = m_store.preferences().returnDisplayPositionID();
    return uuidText(m_debugState.actionToken()) + u'-' + uuidText(m_store.news().priceAlertAnimationToken()) + u'-' +
           Enum::rawValue(m_store.preferences().returnDisplayMode()) + u'-' + (position ? uuidText(*position) : u"total"_s);
}

void MainViewModel::watchBubbleMarket()
{
    const bool open = m_store.isReturnBubbleMarketOpen();
    // This runs at least once a minute while unthrottled, so listeners are told only when the
    // state really flips.
    if (open != m_bubbleMarketOpen) {
        m_bubbleMarketOpen = open;
        emit petChanged();
    }
    // Cleared before the throttling test, so the early return below leaves no check held.
    m_bubbleMarketCheck.reset();
    // Nobody sees a throttled pet; the session's change back calls again.
    if (m_store.session().isAppThrottled())
        return;
    // Waits for the rest of the current minute: at 45.2 s past, intoMinute is 45200 and the delay
    // 14800 ms. Exactly on the minute the delay is a full 60000 ms, never 0, so the chain cannot
    // spin. Each run measures again, so lateness does not add up.
    const qint64 intoMinute = Clock::current().now().toMSecsSinceEpoch() % 60000;
    m_bubbleMarketCheck =
        Clock::current().schedule(std::chrono::milliseconds(60000 - intoMinute), [this] { watchBubbleMarket(); });
}

bool MainViewModel::shouldShowReturnChangeBubble() const
{
    // Asks the store instead of m_bubbleMarketOpen, which may be up to a minute old and serves
    // only to notice a flip.
    return m_store.preferences().returnChangeBubbleEnabled() && m_store.isReturnBubbleMarketOpen();
}

QSize MainViewModel::compactWindowSize() const
{
    return MainWindowGeometry::compactWindowSize(selectedAnimationSettings().scale);
}

QList<PetAppearance> MainViewModel::filteredPetAppearances(PetCatalogTab tab)
{
    const QList<PetAppearance> all = PetAppearance::availableCases();
    if (tab == PetCatalogTab::all)
        return all;
    // Whatever is not character or anime ends up as cute, so a new tab needs its own branch here.
    const PetSkinCategory wanted = tab == PetCatalogTab::character ? PetSkinCategory::character
                                   : tab == PetCatalogTab::anime   ? PetSkinCategory::anime
                                                                   : PetSkinCategory::cute;
    QList<PetAppearance> out;
    for (const PetAppearance &appearance : all) {
        // An imported pet is listed under "all" only.
        if (!appearance.isImported() && appearance.category() == wanted)
            out.append(appearance);
    }
    return out;
}

void MainViewModel::setSelectedPetCatalogTab(PetCatalogTab tab)
{
    if (tab == m_selectedPetCatalogTab)
        return;
    m_selectedPetCatalogTab = tab;
    emit selectedPetCatalogTabChanged();
}

QList<PetAppearance> MainViewModel::filteredPetAppearances() const
{
    return filteredPetAppearances(m_selectedPetCatalogTab);
}

void MainViewModel::selectAppearance(const PetAppearance &pet)
{
    m_viewSettings.setSelectedAppearanceRaw(pet.rawValue());
    AnonymousUsageAnalytics::report(AnonymousUsageAnalytics::EventName::petSelected, {}, std::nullopt, m_viewSettings.settings());
    // A preview the new pet can also play is kept; only one missing from its action list is
    // cleared.
    if (const auto preview = m_debugState.previewAction(); preview && !pet.availableAnimationActions().contains(*preview))
        m_debugState.setPreviewAction(std::nullopt);
    triggerPetMotion();
}

QString MainViewModel::compactAccessibilityLabel() const
{
    return PetMoods::accessibilityName(mood()) + u"，"_s + m_store.returnDisplayLabel() + u' ' + displayReturnText() +
           ReturnSources::accessibleSuffix(returnSource());
}

QString MainViewModel::compactHelpText()
{
    return u"单击查看持仓详情，双击关闭宠物，按住拖动"_s;
}

// The alert comes before the preview, in the same order as in activePetPreviewAction(), so that
// the action spoken is the one being played.
QString MainViewModel::windowAccessibleDescription() const
{
    QString description = selectedAppearance().name() + u"，"_s + compactAccessibilityLabel();
    // The run of a price alert is news in itself, not just motion.
    if (m_store.news().isPriceAlertAnimating())
        description += u"，价格提醒："_s + PetAnimationActions::label(PetAnimationAction::run);
    else if (const auto preview = m_debugState.previewAction())
        description += u"，预览动作："_s + PetAnimationActions::label(*preview);
    return description;
}

// The minimum is taken in qsizetype and narrowed to int afterwards, so a very long list cannot
// overflow: 14 visible items give 9.
int MainViewModel::newsBadgeCount() const
{
    // The news card lists the items the user has not hidden.
    return int(std::min<qsizetype>(m_store.news().visibleNews().size(), 9));
}

void MainViewModel::setExpanded(bool expanded)
{
    if (m_isExpanded == expanded)
        return;
    m_isExpanded = expanded;
    emit expandedChanged(expanded);
}

void MainViewModel::triggerPetMotion()
{
    // Scheduling again replaces the pending end of the pulse: calls at 0 and 800 ms keep it on
    // until 1900 ms. petChanged goes out on each call, even when the pulse is already on.
    m_motion.schedule(motionPulseDuration, [this] {
        m_alertPulse = false;
        emit petChanged();
    });
    m_alertPulse = true;
    emit petChanged();
}

void MainViewModel::openDebugPanel()
{
    m_hover.setHoveringCompact(false);
    // The rate is set before mocking is switched on, so the debug window never shows an older mock
    // value in between. A mock that is already running keeps its own rate.
    if (!m_debugState.isMockingReturn()) {
        m_debugState.setMockReturnRate(m_store.totalReturn());
        m_debugState.setMockingReturn(true);
    }
    if (m_openWindow)
        m_openWindow(u"pet-debug"_s);
}

void MainViewModel::openPreferences()
{
    m_hover.setHoveringCompact(false);
    if (m_openWindow)
        m_openWindow(u"preferences"_s);
}

void MainViewModel::toggleNews()
{
    m_hover.setHoveringCompact(false);
    m_hover.setShowingNews(!m_hover.showingNews());
}

void MainViewModel::resetDebugState()
{
    // Mocking ends before the rate is reset, the reverse of openDebugPanel(), so the reset rate is
    // never shown as a mock.
    m_debugState.setMockingReturn(false);
    m_debugState.setPreviewAction(std::nullopt);
    m_debugState.setMockReturnRate(m_store.totalReturn());
}

void MainViewModel::closeDebugPanel()
{
    // Done before the closer is called, so debugging ends even when no closer has been set.
    resetDebugState();
    if (m_closeWindow)
        m_closeWindow(u"pet-debug"_s);
}

void MainViewModel::testAlert(double returnRate) const
{
    if (m_testAlert)
        m_testAlert(returnRate);
    else
        m_store.testAlert(returnRate);
}

void MainViewModel::setAppearanceScale(double scale)
{
    // The scale is passed on without a check here. The window geometry counts zero, negative and
    // non-finite scales as 1.
    m_debugState.updateSettings(selectedAppearance(), [scale](PetAnimationSettings &settings) { settings.scale = scale; });
}

void MainViewModel::setSpeedMultiplier(double factor)
{
    m_debugState.setSpeedMultiplier(factor);
}

void MainViewModel::setMockReturn(double percent)
{
    m_debugState.setMockReturnRate(percent);
    m_debugState.setMockingReturn(true);
}

void MainViewModel::noteScale()
{
    // Compares whole-pixel sizes, not scales, so a change too small to move a pixel, or a switch
    // between pets of equal scale, emits nothing.
    const QSize size = compactWindowSize();
    if (size == m_compactWindowSize)
        return;
    // Stored before the signal, so a listener that leads back here finds the size up to date and
    // the calls end.
    m_compactWindowSize = size;
    emit compactWindowSizeChanged(size);
}
