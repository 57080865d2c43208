// The pet in a frameless, translucent, always-on-top window. By default it
// cycles through moods (calm, cheering with hover, an alert hop, a falling
// day, an alert shake, a return that is not a number); --return keeps one.
#include "Foundation/Numbers.h"
#include "Pet/PetAppearance.h"
#include "Pet/PetReturn.h"
#include "Views/Kit/KitFonts.h"
#include "Views/Pet/AnimatedTallypupView.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

// Trailing defaults let a table row stop at its last unusual field: {2.6, true} is hovered, not
// alerting and not walking.
struct Scene {
    double returnRate;
    bool hovered = false;
    bool alerting = false;
    int walkDirection = 0;
};

// Played in this order and then from the top again, so the ninth step shows the first of the eight
// rows.
const Scene scenes[] = {
    {1.25},
    {2.6, true},
    {6.0, false, true},
    {0.4, false, false, 1},
    {-0.8},
    {-3.2, false, true},
    {std::nan("")},
    {0.4, false, false, -1},
};

// A plain translucent window that repaints a pet-sized square a number of
// times a second: what any redraw costs on this display, for comparison.
class RepaintingWindow final : public QWidget {
public:
    // perSecond must be above zero because the interval divides by it; main checks that before
    // constructing the window.
    explicit RepaintingWindow(double perSecond)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
        m_timer.setTimerType(Qt::CoarseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            ++m_frame;
            // repaint() paints at once, where update() could merge several requests into one, so
            // the paints keep pace with the ticks.
            repaint(square());
        });
        // Whole milliseconds: 4 a second gives 250 ms, while 60 gives 16.67, rounded to 17 ms, or
        // slightly under 59 a second.
        m_timer.start(int(std::lround(1000 / perSecond)));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The colour alternates with the frame's parity, so successive ticks really change the
        // pixels, and the partial alpha keeps blending part of the cost.
        painter.fillRect(square(), m_frame % 2 ? QColor(200, 60, 60, 200) : QColor(60, 200, 120, 200));
    }

private:
    // Matches the area the pet's margins leave in the 208 by 180 window: 208 - 46 - 46 = 116 wide
    // and 180 - 52 - 12 = 116 high. Change it together with the margins and window size in main,
    // or the comparison no longer covers the same area.
    QRect square() const { return QRect(46, 52, 116, 116); }
    QTimer m_timer;
    int m_frame = 0;
};

// Hovering the window hovers the pet, as on the desktop.
class HoverFilter final : public QObject {
public:
    // The view is also the parent, so it deletes the filter and m_view stays valid for as long as
    // the filter receives events.
    explicit HoverFilter(AnimatedTallypupView *view) : QObject(view), m_view(view) { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Enter)
            m_view->setHovered(true);
        else if (event->type() == QEvent::Leave)
            m_view->setHovered(false);
        // The event is only observed: the base class returns false, so the view still handles it.
        return QObject::eventFilter(watched, event);
    }

private:
    AnimatedTallypupView *m_view;
};

// An option that is not given returns the fallback unchecked; text that is no number, or a
// negative one, ends the process with status 2. Zero is accepted, and callers give it their own
// meaning.
double secondsOption(const QCommandLineParser &parser, const QString &name, double fallback)
{
    if (!parser.isSet(name))
        return fallback;
    const auto value = Numbers::parseDouble(parser.value(name));
    if (!value || *value < 0) {
        std::fprintf(stderr, "--%s needs a number of seconds\n", qPrintable(name));
        std::exit(2);
    }
    return *value;
}

// Zero seconds means never, which is why callers use 0 as the fallback for an option left out. The
// work is dropped if context is destroyed before the time comes.
void schedule(QObject *context, double seconds, std::function<void()> work)
{
    if (seconds > 0)
        QTimer::singleShot(int(std::lround(seconds * 1000)), Qt::CoarseTimer, context, std::move(work));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    KitFonts::install();
    app.setApplicationName(u"tallypup-petview"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"The animated pet alone in a translucent window."_s);
    parser.addHelpOption();
    parser.addOptions({
        {u"skin"_s, u"Pet id (default robot)."_s, u"id"_s, u"robot"_s},
        {u"return"_s, u"Keep this return in percent instead of cycling moods."_s, u"percent"_s},
        {u"scene-seconds"_s, u"Seconds per mood while cycling (default 6)."_s, u"seconds"_s},
        {u"throttled"_s, u"Start throttled (4 redraws a second)."_s},
        {u"throttle-after"_s, u"Become throttled after this many seconds."_s, u"seconds"_s},
        {u"quit-after"_s, u"Quit after this many seconds."_s, u"seconds"_s},
        {u"scale"_s, u"The pet's size factor (0.5 to 2)."_s, u"factor"_s},
        {u"position"_s, u"Window position x,y."_s, u"x,y"_s},
        {u"bare"_s, u"Show an empty plain window of the same size instead (for comparison)."_s},
        {u"bare-repaints"_s, u"Show a plain window repainting a pet-sized square this many times a second."_s, u"count"_s},
    });
    // Prints help or reports an unknown option and exits by itself, so the code below sees only
    // options declared above.
    parser.process(app);

    const QSize windowSize(208, 180);
    QPoint position(40, 40);
    if (parser.isSet(u"position"_s)) {
        const QStringList parts = parser.value(u"position"_s).split(u',');
        // The count is tested before indexing, so "40" or "1,2,3" ends in the usage error instead
        // of reading past the list.
        const auto x = parts.size() == 2 ? Numbers::parseInteger(parts[0]) : std::nullopt;
        const auto y = parts.size() == 2 ? Numbers::parseInteger(parts[1]) : std::nullopt;
        if (!x || !y) {
            std::fputs("--position needs x,y\n", stderr);
            return 2;
        }
        position = QPoint(int(*x), int(*y));
    }
    const double quitAfter = secondsOption(parser, u"quit-after"_s, 0);
    // Set up before the modes branch, so the time limit holds for both plain windows as well as
    // the pet.
    schedule(&app, quitAfter, [] { QApplication::quit(); });

    if (parser.isSet(u"bare"_s)) {
        QWidget bare;
        bare.setWindowTitle(u"bare"_s);
        bare.resize(windowSize);
        bare.move(position);
        bare.show();
        return app.exec();
    }
    if (parser.isSet(u"bare-repaints"_s)) {
        const auto rate = Numbers::parseDouble(parser.value(u"bare-repaints"_s));
        if (!rate || *rate <= 0 || *rate > 60) {
            std::fputs("--bare-repaints needs a count from 1 to 60\n", stderr);
            return 2;
        }
        RepaintingWindow window(*rate);
        window.resize(windowSize);
        window.move(position);
        window.show();
        return app.exec();
    }

    const auto appearance = PetAppearance::fromRawValue(parser.value(u"skin"_s));
    if (!appearance) {
        std::fprintf(stderr, "no pet with the id \"%s\"\n", qPrintable(parser.value(u"skin"_s)));
        return 2;
    }

    AnimatedTallypupView view;
    view.setWindowTitle(u"豆丁伙伴"_s);
    view.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    view.setAttribute(Qt::WA_TranslucentBackground);
    view.setPetFrameMargins(QMargins(46, 52, 46, 12));
    view.resize(windowSize);
    view.move(position);
    view.setAppearance(*appearance);
    if (parser.isSet(u"scale"_s)) {
        const auto scale = Numbers::parseDouble(parser.value(u"scale"_s));
        PetAnimationSettings settings;
        // Text that is not a number falls back to 1.0, and the other settings keep their defaults.
        settings.scale = PetAnimationSettings::clampedScale(scale.value_or(1.0));
        view.setAnimationSettings(settings);
    }
    view.installEventFilter(new HoverFilter(&view));
    view.setThrottled(parser.isSet(u"throttled"_s));
    schedule(&view, secondsOption(parser, u"throttle-after"_s, 0), [&view] { view.setThrottled(true); });

    if (parser.isSet(u"return"_s)) {
        const auto fixed = Numbers::parseDouble(parser.value(u"return"_s));
        // Unreadable text becomes NaN, the same value the table uses for a return that is not a
        // number. No timer is started here, so the return stays fixed.
        view.setReturnWithMood(fixed.value_or(std::nan("")));
    } else {
        // At least one second: a value of 0 would otherwise give a zero-interval timer that fires
        // continuously.
        const double sceneSeconds = std::max(1.0, secondsOption(parser, u"scene-seconds"_s, 6));
        // The connection below stores a copy of play. Sharing the counter lets the direct call
        // show scene 0 and the timer's copy carry on with scene 1.
        auto next = std::make_shared<size_t>(0);
        auto play = [&view, next] {
            const Scene &scene = scenes[*next % std::size(scenes)];
            ++*next;
            // All four fields are set each time, so nothing from the previous scene lingers. The
            // hover state also replaces what HoverFilter last set, until the pointer next enters
            // or leaves.
            view.setReturnWithMood(scene.returnRate);
            view.setHovered(scene.hovered);
            view.setAlerting(scene.alerting);
            view.setWalkDirection(scene.walkDirection);
        };
        // The timer first fires only after a full interval, so the first scene is played by hand.
        play();
        auto *timer = new QTimer(&view);
        // This timer type keeps only whole-second accuracy, so fractional scene lengths are
        // approximate.
        timer->setTimerType(Qt::VeryCoarseTimer);
        QObject::connect(timer, &QTimer::timeout, &view, play);
        timer->start(int(sceneSeconds * 1000));
    }

    view.show();
    return app.exec();
}
