#pragma once
// The one translator the language manager installs. It answers from the loaded
// translation of the program and from Qt's own, and remembers for every text it hands
// out where it came from (context, German source), per language. A window that was
// built before a language switch can thus be brought into the new language: each text
// it shows is looked up as it was shown in the old language, in the contexts of the
// classes that built it, and translated anew.

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QTranslator>

class TRecordingTranslator : public QTranslator
{
public:
    // The translations asked, in this order; not owned, either may be null.
    void SetTranslations(const QTranslator *Program, const QTranslator *Qt);
    // The language whose texts are handed out from now on (the manager's index).
    void SetLanguage(int Index);

    QString translate(const char *Context, const char *SourceText,
        const char *Disambiguation = nullptr, int N = -1) const override;
    bool isEmpty() const override { return false; }

    // Shown as handed out in language FromIndex, in the language in force. Contexts are
    // the classes of the object showing the text and of its owners, nearest first: the
    // text is translated only when it was handed out in one of these contexts, so that
    // data and texts of other windows (an "Info" column is no "Info" command) stay as
    // they are, and so do texts this translator never handed out.
    QString Retranslate(int FromIndex, const QString &Shown, const QStringList &Contexts) const;

private:
    struct TOrigin {
        QByteArray Context;
        QByteArray Source;
        QByteArray Disambiguation;
    };
    // Translators are asked from any thread.
    mutable QMutex FMutex;
    const QTranslator *FProgram = nullptr;
    const QTranslator *FQt = nullptr;
    int FLanguage = 0;
    // Per language: each text handed out, with every (context, source) it came from.
    mutable QHash<int, QHash<QString, QList<TOrigin>>> FOrigins;
};
