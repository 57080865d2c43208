#pragma once

#include "Platform/TextRecognition/TextRecognitionEngine.h"

#include <QString>

#include <sys/types.h>

#include <chrono>
#include <functional>

// When a recogniser counts as hung. Its time is counted in CPU seconds, not
// on the clock: it runs at a lower priority than the desktop, so a busy
// machine may keep it waiting for long, but never quite still.
struct RecognizerPatience {
    // A minute of CPU time for a page, and ten seconds a million pixels
    // beyond it: several times what the largest pages take.
    static double pageCpuSeconds(QSize page);

    // The CPU seconds (all its threads) a page of that size may take.
    std::function<double(QSize page)> cpuSeconds = pageCpuSeconds;
    // How long it may go without any CPU time at all.
    std::chrono::milliseconds still{30'000};
};

// The recogniser program (tallypup-recognizer, RecognizerMain.cpp) as an
// engine: started with the first page, fed each page over a socket
// (RecognizerProtocol) and kept for the next until released. The program's
// own memory never holds the models, and a crash, a hang or a damaged model
// in it costs one page: the answer says so (engineMissing, engineDamaged,
// engineAborted) and the next page starts a new process.
//
// Used from one thread at a time, which must outlive the process: the
// process is killed when the thread that started it ends (PR_SET_PDEATHSIG),
// so also when the program dies, however it dies.
class RecognizerProcess final : public TextRecognitionEngine {
public:
    using Patience = RecognizerPatience;

    // program: the recogniser's path; modelDirectory: the models it reads.
    RecognizerProcess(QString program, QString modelDirectory, Patience patience = Patience());
    // Ends the process.
    ~RecognizerProcess() override;
    RecognizerProcess(const RecognizerProcess &) = delete;
    RecognizerProcess &operator=(const RecognizerProcess &) = delete;

    // Sends the page and waits for its answer, polling `stop` every 50 ms:
    // once it says so the process is killed and the result is `stopped`. A
    // process past its patience is killed too, the page then engineAborted.
    RecognizedText recognize(const QImage &prepared, const std::function<bool()> &stop) override;
    // Starts the process, which sets its models up before the first page comes.
    void prepare() override;
    // Ends the process once it is idle; the next page starts another.
    void release() override;

    // The running process, or 0 when there is none.
    pid_t processId() const { return m_pid; }
    // Its CPU time so far (user and system), 0 when there is none.
    double processCpuSeconds() const;

private:
    bool start(RecognizedText &failure);
    // Kills the process (or, with `kill` false, lets it end on its own for a
    // second first) and reaps it.
    void end(bool kill);
    // The process ended before it answered: reaps it and says how.
    RecognizedText ended(const QString &doing);
    // Kills a process that went past its patience: says so.
    RecognizedText hung(const QString &why);

    QString m_program;
    QString m_modelDirectory;
    Patience m_patience;
    pid_t m_pid = 0;
    int m_socket = -1;
};
