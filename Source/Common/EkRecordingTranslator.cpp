#include "Common/EkRecordingTranslator.h"

#include <QCoreApplication>
#include <QMutexLocker>

void TRecordingTranslator::SetTranslations(const QTranslator *Program, const QTranslator *Qt)
{
    const QMutexLocker lock(&FMutex);
    FProgram = Program;
    FQt = Qt;
}

void TRecordingTranslator::SetLanguage(int Index)
{
    const QMutexLocker lock(&FMutex);
    FLanguage = Index;
}

QString TRecordingTranslator::translate(
    const char *Context, const char *SourceText, const char *Disambiguation, int N) const
{
    const QMutexLocker lock(&FMutex);
    QString result;
    if (FProgram)
        result = FProgram->translate(Context, SourceText, Disambiguation, N);
    if (result.isEmpty() && FQt)
        result = FQt->translate(Context, SourceText, Disambiguation, N);
    // Texts with a count are composed anew each time: nothing to remember.
    if (N < 0 && SourceText && *SourceText) {
        const QString shown = result.isEmpty() ? QString::fromUtf8(SourceText) : result;
        QHash<QString, TOrigin> &origins = FOrigins[FLanguage];
        const auto found = origins.constFind(shown);
        // One text for several sources: the first one stays, unless the text is a
        // source itself (German "Stop" is "Stop", not the English of "Anschlag").
        const bool identity = result.isEmpty();
        if (found == origins.cend()
            || (identity && found->Source != QByteArray(SourceText)))
            origins.insert(shown,
                TOrigin { QByteArray(Context), QByteArray(SourceText),
                    QByteArray(Disambiguation ? Disambiguation : "") });
    }
    return result;
}

QString TRecordingTranslator::Retranslate(int FromIndex, const QString &Shown) const
{
    TOrigin origin;
    {
        const QMutexLocker lock(&FMutex);
        const auto language = FOrigins.constFind(FromIndex);
        if (language == FOrigins.cend())
            return Shown;
        const auto found = language->constFind(Shown);
        if (found == language->cend())
            return Shown;
        origin = *found;
    }
    // Asked through the application, so that the answer is remembered in turn.
    return QCoreApplication::translate(origin.Context.constData(), origin.Source.constData(),
        origin.Disambiguation.isEmpty() ? nullptr : origin.Disambiguation.constData());
}
