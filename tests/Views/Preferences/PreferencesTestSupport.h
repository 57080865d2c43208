#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

// Helpers for the settings window's and sheets' widget tests.
namespace PreferencesTest {

// The widget as drawn, also saved as build/preferences-shots/<name>.png for a look by eye.
inline QImage render(QWidget *widget, const QString &name)
{
    QCoreApplication::processEvents();
    const QImage image = widget->grab().toImage();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../preferences-shots");
    QDir().mkpath(folder);
    image.save(folder + u'/' + name + QStringLiteral(".png"));
    return image;
}

// What assistive technology does to a button: its press or toggle action,
// waited for (a press clicks after a short animation).
inline void press(QAbstractButton *button)
{
    ASSERT_NE(button, nullptr);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(accessible, nullptr);
    QAccessibleActionInterface *actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    const QStringList names = actions->actionNames();
    ASSERT_FALSE(names.isEmpty());
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QSignalSpy toggled(button, &QAbstractButton::toggled);
    actions->doAction(names.first());
    if (names.first() == QAccessibleActionInterface::pressAction())
        ASSERT_TRUE(clicked.count() > 0 || clicked.wait(2000)) << "the press never clicked";
    else
        ASSERT_TRUE(toggled.count() > 0 || button->autoExclusive()) << "the toggle changed nothing";
    QCoreApplication::processEvents();
}

} // namespace PreferencesTest
