// The recogniser's program as the program runs it: the real tallypup-recognizer
// with the repository's models, and stand-ins that crash, hang or talk nonsense.
#include "Platform/TextRecognition/RecognizerProcess.h"
#include "Platform/TextRecognition/RecognizerProtocol.h"
#include "Platform/TextRecognition/ScreenshotImage.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {

// The macro is a string literal, so the path is joined to it at compile time.
const QString kProgram = QStringLiteral(TALLYPUP_TEST_PLUGIN_DIR "/tallypup-recognizer");
const QString kModels = QStringLiteral(TALLYPUP_OCR_MODEL_SOURCE_DIR);

// A grey page of rows of holdings, `rows` of them, ready for the recogniser.
QImage page(int rows)
{
    // The height leaves 170 pixels under the last baseline. page(2) is 460 high with baselines at
    // 140 and 290, and page(60) is 9,160 high, long enough to be interrupted while it is being
    // read.
    QImage image(1170, 160 + rows * 150, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(u"Noto Sans CJK SC"_s);
    font.setPixelSize(44);
    painter.setFont(font);
    // Names alternate and the figure counts up, so row 0 is 腾讯控股 with +0.35% and row 1 is 泸州老窖
    // with +1.35%. The tests below spell these texts out, so a change here changes what they
    // expect.
    for (int i = 0; i < rows; ++i) {
        painter.drawText(QPoint(60, 140 + i * 150), i % 2 ? u"泸州老窖"_s : u"腾讯控股"_s);
        painter.drawText(QPoint(820, 140 + i * 150), u"+%1.35%"_s.arg(i % 10));
    }
    // The painter is still in scope, so it is ended by hand before the finished image is read.
    painter.end();
    return ScreenshotImage::prepared(image);
}

// Keeps the order of the fragments and drops their boxes, so a comparison checks wording and
// reading order but not position.
QStringList texts(const RecognizedText &read)
{
    QStringList texts;
    for (const PositionScreenshotOCR::Fragment &fragment : read.fragments)
        texts.append(fragment.text);
    return texts;
}

// Signal 0 delivers nothing and only asks whether the process exists. A dead child not yet waited
// for still exists, so false means reaped as well as ended. The test for a positive id matters
// because kill(0, 0) addresses the caller's own process group and would succeed.
bool running(pid_t pid)
{
    return pid > 0 && ::kill(pid, 0) == 0;
}

// A process's state letter and nice value, from /proc/<pid>/stat.
std::pair<char, int> stateAndNice(pid_t pid)
{
    // The entry disappears once a process has been reaped, and a failed open then gives '-' as the
    // state.
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {'-', 0};
    // The second field is the program's name in brackets and may hold spaces, so counting starts
    // after the last bracket. What follows begins at the third field, the state, which puts the
    // nineteenth, the nice value, at index 16.
    const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
    return {fields.at(0).at(0), fields.at(16).toInt()};
}

// The stop question for readings that should run to their end.
const auto never = [] { return false; };

// Follows one engine through its life: idle, started ahead, two pages in the same process,
// released, then started afresh by the next page. The order matters, since each step compares the
// process id with the one noted after prepare().
TEST(RecognizerProcess, readsPagesInAProcessOfItsOwnAtALowerPriorityUntilReleased)
{
    RecognizerProcess engine(kProgram, kModels);
    EXPECT_EQ(engine.processId(), 0) << "nothing runs before it is wanted";
    engine.prepare();
    const pid_t pid = engine.processId();
    ASSERT_TRUE(running(pid)) << "started ahead of the first page";
    const RecognizedText first = engine.recognize(page(2), never);
    ASSERT_FALSE(first.error) << first.error->toStdString();
    EXPECT_EQ(texts(first), (QStringList{u"腾讯控股"_s, u"+0.35%"_s, u"泸州老窖"_s, u"+1.35%"_s}));
    EXPECT_EQ(engine.processId(), pid) << "the process started ahead reads it";
    EXPECT_NE(pid, ::getpid());
    // Ten steps nicer than the test itself, capped at 19, the weakest priority Linux has: a test
    // at 0 expects 10, one at 12 expects 19.
    EXPECT_EQ(stateAndNice(pid).second, std::min(19, ::getpriority(PRIO_PROCESS, 0) + 10));
    EXPECT_GT(engine.processCpuSeconds(), 0.0);

    const RecognizedText second = engine.recognize(page(1), never);
    EXPECT_EQ(texts(second), (QStringList{u"腾讯控股"_s, u"+0.35%"_s}));
    EXPECT_EQ(engine.processId(), pid) << "a second page reuses the process";

    engine.release();
    EXPECT_EQ(engine.processId(), 0);
    // The id noted earlier is used here, as the engine has already forgotten it.
    EXPECT_FALSE(running(pid)) << "ended and reaped";
    EXPECT_EQ(texts(engine.recognize(page(1), never)), (QStringList{u"腾讯控股"_s, u"+0.35%"_s}))
        << "the next page starts another";
}

TEST(RecognizerProcess, aStopEndsTheProcessAtOnce)
{
    RecognizerProcess engine(kProgram, kModels);
    // Drawn before the clock starts, so the time spent drawing does not count towards the 600 ms.
    const QImage longPage = page(60);
    QElapsedTimer clock;
    clock.start();
    qint64 stoppedAt = -1;
    pid_t pid = 0;
    // recognize() asks this repeatedly while it waits. The process id is taken here because the
    // engine gives 0 after the stop. The first moment past 600 ms is kept, and from then on the
    // answer stays true.
    const RecognizedText read = engine.recognize(longPage, [&] {
        pid = engine.processId();
        if (stoppedAt < 0 && clock.elapsed() > 600)
            stoppedAt = clock.elapsed();
        return stoppedAt >= 0;
    });
    ASSERT_GE(stoppedAt, 0) << "the page was read before the stop: make it longer";
    EXPECT_TRUE(read.stopped);
    EXPECT_FALSE(read.error);
    // Measured from the moment the stop was asked for, not from the start of the page.
    EXPECT_LT(clock.elapsed() - stoppedAt, 300);
    EXPECT_FALSE(running(pid));
    EXPECT_EQ(engine.processId(), 0);
}

TEST(RecognizerProcess, aRecogniserKilledMidPageCostsThatPageOnly)
{
    RecognizerProcess engine(kProgram, kModels);
    QElapsedTimer clock;
    clock.start();
    bool killed = false;
    // Kills the recogniser once, from inside the wait, and still answers false, so the engine must
    // report a process that died and not a stop. A kill that fails is tried again at the next
    // question.
    const RecognizedText read = engine.recognize(page(60), [&] {
        if (!killed && clock.elapsed() > 600)
            killed = ::kill(engine.processId(), SIGKILL) == 0;
        return false;
    });
    ASSERT_TRUE(killed);
    EXPECT_TRUE(read.engineAborted);
    EXPECT_FALSE(read.engineMissing || read.engineDamaged || read.stopped);
    ASSERT_TRUE(read.error);
    EXPECT_TRUE(read.error->contains(u"signal 9"_s)) << read.error->toStdString();
    EXPECT_EQ(engine.processId(), 0);
    // The same engine object recovers by itself: the next page gets a new process and is read as
    // usual.
    EXPECT_EQ(texts(engine.recognize(page(1), never)), (QStringList{u"腾讯控股"_s, u"+0.35%"_s}));
}

// A grey page of `size` with rows of holdings at `rows` (their baselines), text `pixels` high; the texts in reading order.
QImage shapedPage(const QSize &size, int pixels, const QList<int> &rows, QStringList &texts)
{
    QImage image(size, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    QFont font(u"Noto Sans CJK SC"_s);
    // Qt wants a pixel size above zero. The cases that pass 0 have no rows, so nothing is drawn
    // with this font.
    font.setPixelSize(std::max(1, pixels));
    painter.setFont(font);
    const QStringList names{u"泸州老窖"_s, u"腾讯控股"_s, u"招商银行"_s};
    // Columns are placed by fractions of the width: at 400 pixels the name starts at 20 and the
    // change at 240. The texts are appended to the caller's list, which must come in empty, name
    // before change as they are read across a row.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString change = u"+%1.35%"_s.arg(i % 9 + 1);
        painter.drawText(QPoint(size.width() / 20, rows[i]), names[i % names.size()]);
        painter.drawText(QPoint(size.width() * 3 / 5, rows[i]), change);
        texts << names[i % names.size()] << change;
    }
    return image;
}

TEST(RecognizerProcess, readsOrRefusesPagesOfEveryAwkwardShapeWithoutBreakingDown)
{
    struct Case {
        const char *what;
        QSize size;
        int pixels;
        QList<int> rows;
        bool refused;
    };
    const Case cases[] = {
        // Its second, larger look (2944 x 1664 here) once crashed OpenCV's detector.
        {"an 8K screen at 2x", {7680, 4320}, 36, {400, 2200, 4100}, false},
        // Warped from the whole page, its lines went past OpenCV's 32,767 rows.
        {"a capture taller than OpenCV's warps take", {400, 33000}, 40, {120, 16000, 32900}, false},
        // Read in bands two pixels high, it kept the recogniser busy for minutes.
        {"far thinner than any screen", {1, 100000}, 0, {}, true},
        {"a page with nothing on it", {1170, 2532}, 0, {}, false},
    };
    // One engine takes all the cases in turn, so each page also meets whatever state the page
    // before it left in the process.
    RecognizerProcess engine(kProgram, kModels);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList drawn;
        const QImage grey = shapedPage(c.size, c.pixels, c.rows, drawn);
        QElapsedTimer clock;
        clock.start();
        const RecognizedText read = engine.recognize(grey, never);
        // A refusal is an ordinary error: it must not look like a recogniser that crashed, is
        // missing or is damaged.
        EXPECT_FALSE(read.engineAborted || read.engineMissing || read.engineDamaged || read.stopped)
            << read.error.value_or(QString()).toStdString();
        if (c.refused) {
            EXPECT_TRUE(read.error.has_value());
            EXPECT_LT(clock.elapsed(), 2000) << "refused at once";
        } else {
            EXPECT_FALSE(read.error.has_value()) << read.error->toStdString();
        }
        // For the refused and the blank page nothing was drawn, so this also checks that no text
        // was made up.
        EXPECT_EQ(texts(read), drawn);
    }
}

// A stand-in for the recogniser: a shell script that notes its process id, then does `body`.
QString standIn(const QString &name, const QString &body)
{
    const QString folder = TestEnvironment::home() + u"/stand-ins"_s;
    QDir().mkpath(folder);
    QFile script(folder + u'/' + name);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The id goes into a file beside the script, such as hanging.pid. A body that uses exec keeps
    // the shell's process id, so the noted id is also that of the sleep that replaces it.
    script.write(u"#!/bin/sh\necho $$ > \"$0.pid\"\n%1\n"_s.arg(body).toUtf8());
    script.close();
    // Without the owner's execute permission the script could not be started as a program.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script.fileName();
}

TEST(RecognizerProcess, aRecogniserThatCannotAnswerIsSaidSoAndLeavesNoProcess)
{
    struct Case {
        QString name;
        QString body;
        bool missing;      // else aborted
        QString said;      // in the error
    };
    // Status 127 is what the dynamic loader leaves when a shared library cannot be found, so it
    // counts as a missing engine. The other endings count as aborted, even a tidy exit with status
    // 0, because no answer came.
    const Case cases[] = {
        {u"crashing"_s, u"kill -SEGV $$"_s, false, u"signal 11"_s},
        {u"hanging"_s, u"exec sleep 60"_s, false, u"used no CPU time for 700 ms"_s},
        {u"spinning"_s, u"while :; do :; done"_s, false, u"used more than 1 CPU seconds"_s},
        {u"talking-nonsense"_s, u"echo garbage; exec sleep 60"_s, false, u"other than a page"_s},
        {u"leaving"_s, u"exit 0"_s, false, u"status 0"_s},
        {u"without-a-library"_s, u"exit 127"_s, true, u"library"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString program = standIn(c.name, c.body);
        // The limits are cut down to one CPU second for a page of whatever size and 700 ms without
        // CPU use. The expected messages quote both numbers, so they change together.
        RecognizerProcess engine(program, kModels, {[](QSize) { return 1.0; }, std::chrono::milliseconds(700)});
        QElapsedTimer clock;
        clock.start();
        const RecognizedText read = engine.recognize(page(1).copy(0, 0, 64, 64), never);
        EXPECT_LT(clock.elapsed(), 10'000);
        ASSERT_TRUE(read.error);
        EXPECT_TRUE(read.error->contains(c.said)) << read.error->toStdString();
        EXPECT_EQ(read.engineMissing, c.missing);
        EXPECT_EQ(read.engineAborted, !c.missing);
        EXPECT_TRUE(read.fragments.isEmpty());
        EXPECT_EQ(engine.processId(), 0);
        // The engine already gives 0 as its process id, so the id the script noted for itself is
        // the one to check.
        QFile noted(program + u".pid"_s);
        ASSERT_TRUE(noted.open(QIODevice::ReadOnly));
        EXPECT_FALSE(running(pid_t(noted.readAll().trimmed().toInt()))) << "killed and reaped";
    }

    // With no file to start, the engine is missing rather than aborted, and the error names the
    // path.
    RecognizerProcess absent(TestEnvironment::home() + u"/no-such-recognizer"_s, kModels);
    const RecognizedText read = absent.recognize(page(1), never);
    EXPECT_TRUE(read.engineMissing);
    ASSERT_TRUE(read.error);
    EXPECT_TRUE(read.error->contains(u"no-such-recognizer"_s)) << read.error->toStdString();
}

TEST(RecognizerProcess, theRecogniserDiesWithTheThreadThatStartedIt)
{
    // The program's recogniser is started by a worker thread that lives as
    // long as the program: the thread ending stands for the program ending.
    std::unique_ptr<RecognizerProcess> engine;
    pid_t pid = 0;
    // The engine is made and first used inside the thread, so the process is started there, while
    // the object itself outlives the thread.
    std::thread starter([&] {
        engine = std::make_unique<RecognizerProcess>(kProgram, kModels);
        engine->recognize(page(1), never);
        pid = engine->processId();
    });
    starter.join();
    // Holds even if the process has already been killed, because until the engine waits for it the
    // dead child still has its id.
    ASSERT_TRUE(running(pid));
    QElapsedTimer clock;
    clock.start();
    // The kill need not have landed when join() returns, so the state is polled for up to five
    // seconds.
    while (stateAndNice(pid).first != 'Z' && clock.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_EQ(stateAndNice(pid).first, 'Z') << "killed, waiting to be reaped";
    // Destroying the engine collects the dead child, and its /proc entry goes with it.
    engine.reset();
    EXPECT_EQ(stateAndNice(pid).first, '-') << "reaped";
}

// The program run by hand: `pages` sent, its end of the socket closed.
struct HandRun {
    QProcess::ExitStatus status;
    // Has a meaning only when the status is a normal exit.
    int code;
    QByteArray answers;
};

HandRun runByHand(const QStringList &arguments, const QList<QImage> &pages)
{
    QProcess process;
    process.start(kProgram, arguments);
    EXPECT_TRUE(process.waitForStarted());
    for (const QImage &grey : pages) {
        process.write(RecognizerProtocol::header(grey.size()));
        // Rows are sent one by one because QImage pads each to a multiple of four bytes: a row
        // 1,170 pixels wide takes 1,172 in memory, and the two spare bytes must not reach the
        // program.
        for (int y = 0; y < grey.height(); ++y)
            process.write(reinterpret_cast<const char *>(grey.constScanLine(y)), grey.width());
    }
    // The end of input tells the program that no further page is coming, so it can finish and the
    // wait below can end.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60'000));
    return {process.exitStatus(), process.exitCode(), process.readAllStandardOutput()};
}

TEST(RecognizerProcess, theProgramEndsCleanlyAfterABlankPageAndRefusesAnotherParent)
{
    // The program is told this test's process id, which really is its parent.
    const QStringList ours{u"--models"_s, kModels, u"--parent"_s, QString::number(::getpid())};
    QImage blank(1170, 2532, QImage::Format_Grayscale8);
    blank.fill(255);
    const HandRun read = runByHand(ours, {blank});
    EXPECT_EQ(read.status, QProcess::NormalExit) << "no crash on the way out";
    EXPECT_EQ(read.code, 0);
    // The whole output is parsed as one answer, so anything else printed there would fail this.
    const std::optional<RecognizedText> answer = RecognizerProtocol::readAnswer(read.answers);
    ASSERT_TRUE(answer) << read.answers.constData();
    EXPECT_FALSE(answer->error);
    EXPECT_TRUE(answer->fragments.isEmpty());

    // Process 1 did not start it, so the program exits with 3 and leaves the page unanswered.
    const HandRun orphan = runByHand({u"--models"_s, kModels, u"--parent"_s, u"1"_s}, {blank});
    EXPECT_EQ(orphan.status, QProcess::NormalExit);
    EXPECT_EQ(orphan.code, 3) << "a recogniser whose program is gone leaves at once";
    EXPECT_TRUE(orphan.answers.isEmpty());
}

} // namespace
