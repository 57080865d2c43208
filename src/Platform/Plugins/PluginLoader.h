#pragma once

#include <QFunctionPointer>
#include <QString>

// Text recognition, speech and the audio route link large libraries (OpenCV's
// DNN module, Qt's speech, libpulse and its codecs) that a pet nobody imports
// a screenshot into or lets speak never needs. Speech and the audio route are
// modules in the program's library folder, loaded on first use and kept
// loaded; text recognition is a program there (tallypup-recognizer), run
// while a screenshot is read.
namespace PluginLoader {

// Where the modules are: TALLYPUP_PLUGIN_DIR when set, else the folder the
// build and the install put them in beside the program.
QString directory();

// The text recogniser's program, in that folder.
QString recognizerPath();

// Where the text recognition models are: TALLYPUP_OCR_MODEL_DIR when set,
// else the folder the build and the install put them in beside the program.
QString ocrModelDirectory();

// The entry point `symbol` of module `name` (the file tallypup-<name>.so),
// loading the module the first time. nullptr, and why in error, when the
// module is missing or unusable.
QFunctionPointer resolve(const QString &name, const char *symbol, QString *error);

// Whether module `name` is in the folder, without loading it.
bool isPresent(const QString &name);

} // namespace PluginLoader
