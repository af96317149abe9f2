/*
 * Loads a translation file into the caller's translator and installs it only when that worked; the
 * translator stays the caller's.
 */
#include "Common/EkLanguageFile.h"

#include <QCoreApplication>
#include <QTranslator>

#include <cstdio>

bool InstallLanguageFile(const QString &File, QTranslator &Translator, const char *Program)
{
    if (!Translator.load(File)) {
        std::fprintf(stderr, "%s: %s is no language file\n", Program, qPrintable(File));
        return false;
    }
    QCoreApplication::installTranslator(&Translator);
    return true;
}
