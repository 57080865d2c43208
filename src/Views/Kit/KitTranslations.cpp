#include "Views/Kit/KitTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace KitTranslations {

bool install()
{
    static const bool installed = [] {
        // Lives as long as the program: the application keeps only a pointer.
        static QTranslator qtChinese;
        const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
        return qtChinese.load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath))
            && QCoreApplication::installTranslator(&qtChinese);
    }();
    return installed;
}

} // namespace KitTranslations
