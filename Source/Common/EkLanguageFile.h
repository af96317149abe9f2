#pragma once
// The picture programs show their windows in the language of one of the program's
// language files (--language FILE.qm), without the language manager and its stored choice.

#include <QString>

class QTranslator;

// Loads File into Translator and installs it; false, with "PROGRAM: FILE is no language
// file" on standard error, when it cannot be read.
bool InstallLanguageFile(const QString &File, QTranslator &Translator, const char *Program);
