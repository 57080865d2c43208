// tallypup-recognizer: the PP-OCR engine in a process of its own, started by
// the program for a screenshot import (RecognizerProcess). It reads pages on
// its standard input and answers each on its standard output
// (RecognizerProtocol), at a lower CPU priority than the desktop, and dies
// with the program that started it: whatever OpenCV does to it, a fault or
// the memory of its nets never stays in the program.
//
//   tallypup-recognizer --models DIR --parent PID
#include "Platform/TextRecognition/PpOcrEngine.h"
#include "Platform/TextRecognition/RecognizerProtocol.h"

#include <QByteArray>
#include <QImage>

#include <malloc.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// How much nicer than the program that started it.
constexpr int kNiceness = 10;

// Moves `size` bytes by `step` (a read or a write of what is left); false on
// an error, or when the other end is gone.
bool wholly(size_t size, const std::function<ssize_t(size_t done, size_t left)> &step)
{
    for (size_t done = 0; done < size;) {
        const ssize_t moved = step(done, size - done);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved <= 0)
            return false;
        done += size_t(moved);
    }
    return true;
}

bool readFully(int fd, char *data, size_t size)
{
    return wholly(size, [&](size_t done, size_t left) { return ::read(fd, data + done, left); });
}

bool writeFully(int fd, const char *data, size_t size)
{
    return wholly(size, [&](size_t done, size_t left) { return ::write(fd, data + done, left); });
}

int usage()
{
    std::fprintf(stderr, "usage: tallypup-recognizer --models DIR --parent PID\n"
                         "Started by tallypup for a screenshot import; not for use on its own.\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QString models;
    long parent = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--models") == 0)
            models = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--parent") == 0)
            parent = std::strtol(argv[i + 1], nullptr, 10);
        else
            return usage();
    }
    if (argc % 2 == 0 || models.isEmpty() || parent <= 0)
        return usage();
    // Killed when the program ends, however it ends; a program that ended
    // before this line left it to another parent, so it leaves at once.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != pid_t(parent))
        return 3;
    errno = 0;
    if (::nice(kNiceness) == -1 && errno != 0)
        std::perror("tallypup-recognizer: nice");

    PpOcrEngine engine(models);
    // Started as the program decodes a picture: the models are ready when it comes.
    engine.prepare();
    for (;;) {
        QByteArray head(RecognizerProtocol::kHeaderBytes, Qt::Uninitialized);
        if (!readFully(STDIN_FILENO, head.data(), size_t(head.size())))
            return 0; // the program is done with it
        const std::optional<QSize> size = RecognizerProtocol::pageSize(head);
        if (!size) {
            std::fprintf(stderr, "tallypup-recognizer: not a page\n");
            return 4;
        }
        const size_t bytes = size_t(size->width()) * size_t(size->height());
        auto pixels = std::make_unique_for_overwrite<uchar[]>(bytes);
        if (!readFully(STDIN_FILENO, reinterpret_cast<char *>(pixels.get()), bytes))
            return 0;
        RecognizedText text;
        {
            const QImage page(pixels.get(), size->width(), size->height(), size->width(), QImage::Format_Grayscale8);
            text = engine.recognize(page, [] { return false; });
        }
        pixels.reset();
        const QByteArray line = RecognizerProtocol::answer(text);
        if (!writeFully(STDOUT_FILENO, line.constData(), size_t(line.size())))
            return 0;
        // Idle until the next page or its end: the page's buffers go back to the system.
        malloc_trim(0);
    }
}
