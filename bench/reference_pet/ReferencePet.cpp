// The naive desktop pet the memory bench compares the program with: a
// frameless, see-through, always-on-top Qt window of the compact pet's size
// that repaints a Chinese label 30 times a second. Nothing else.
#include <QApplication>
#include <QLabel>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("豆丁伙伴 今日收益 +1.25%"));
    label.setWindowTitle(QStringLiteral("参照宠物"));
    label.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    label.setAttribute(Qt::WA_TranslucentBackground);
    label.setAlignment(Qt::AlignCenter);
    label.resize(208, 220);
    label.move(20, 20);
    label.show();
    QTimer frames;
    frames.setTimerType(Qt::CoarseTimer);
    QObject::connect(&frames, &QTimer::timeout, &label, qOverload<>(&QWidget::update));
    frames.start(33);
    return app.exec();
}
