/*
 * Finds the loadable modules, the recogniser program and its models, and resolves entry points.
 * The paths come from an environment variable or from the program's own folder;
 * applicationDirPath() needs the application object to exist first.
 */
#include "Platform/Plugins/PluginLoader.h"

#include "Platform/PlatformLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

using namespace Qt::Literals::StringLiterals;

namespace PluginLoader {

QString directory()
{
    const QString chosen = qEnvironmentVariable("TALLYPUP_PLUGIN_DIR");
    // An empty variable counts as unset. A chosen path is returned as given, without cleaning.
    if (!chosen.isEmpty())
        return chosen;
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/' + QStringLiteral(TALLYPUP_PLUGIN_RELATIVE_DIR));
}

QString recognizerPath()
{
    return directory() + u"/tallypup-recognizer"_s;
}

QString ocrModelDirectory()
{
    const QString chosen = qEnvironmentVariable("TALLYPUP_OCR_MODEL_DIR");
    if (!chosen.isEmpty())
        return chosen;
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/' + QStringLiteral(TALLYPUP_OCR_MODEL_RELATIVE_DIR));
}

namespace {

QString modulePath(const QString &name)
{
    // "speech" becomes tallypup-speech.so in directory().
    return directory() + u"/tallypup-"_s + name + u".so"_s;
}

} // namespace

QFunctionPointer resolve(const QString &name, const char *symbol, QString *error)
{
    // Never unloaded: what a module made may outlive any one caller.
    QLibrary library(modulePath(name));
    // Set before load(), so that the hint applies to this load.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        if (error)
            *error = library.errorString();
        qCWarning(lcPlatform) << "module" << name << "not loaded:" << library.errorString();
        return nullptr;
    }
    // The caller must cast the result to the symbol's real type; nothing checks it here.
    QFunctionPointer entry = library.resolve(symbol);
    if (!entry) {
        if (error)
            *error = library.errorString();
        qCWarning(lcPlatform) << "module" << name << "has no" << symbol;
    }
    return entry;
}

bool isPresent(const QString &name)
{
    // Tests the file alone: a module that is present may still fail to load.
    return QFileInfo::exists(modulePath(name));
}

} // namespace PluginLoader
