// tallypup-e2e-drag <file>: a small window titled "drag-source" that drags the
// file (as a file URL, the way a file manager does) when the pointer is
// pressed on it, so an end-to-end test can drop a file on the program
// through the window system's own drag and drop. Prints whether the target
// took the drop ("copied" or "refused"), and quits five seconds later.
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace {

class DragSource final : public QLabel {
public:
    explicit DragSource(QString file)
        : QLabel(QStringLiteral("drag me"))
        , m_file(std::move(file))
    {
        setWindowTitle(QStringLiteral("drag-source"));
        setAlignment(Qt::AlignCenter);
        resize(120, 60);
    }

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        auto *drag = new QDrag(this);
        auto *data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(m_file)});
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        std::printf("%s\n", action == Qt::CopyAction ? "copied" : "refused");
        std::fflush(stdout);
        // The target asks this program for the dropped data after the drop: stay a while to answer.
        QTimer::singleShot(5000, qApp, &QApplication::quit);
    }

private:
    QString m_file;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: tallypup-e2e-drag <file>\n", stderr);
        return 2;
    }
    DragSource source(QString::fromLocal8Bit(argv[1]));
    source.move(20, 20);
    source.show();
    return app.exec();
}
