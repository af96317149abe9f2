/*
 * Answers translation requests from two translators in turn and files each uncounted text under
 * the current language, together with its context and source. Retranslate walks this record
 * backwards, from a shown text to its origin, and asks the application for that origin again. One
 * non-recursive mutex guards the translators, the language and the record.
 */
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
    // Texts are filed under the language set at the moment of the request, so a change of
    // translations and the matching change of language belong together, before new texts are asked
    // for.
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
    if (N < 0 && SourceText && *SourceText && Context && *Context) {
        // An empty result makes Qt show the source text, so that is what must be found again: an
        // untranslated "Datei" is filed under "Datei".
        const QString shown = result.isEmpty() ? QString::fromUtf8(SourceText) : result;
        QList<TOrigin> &origins = FOrigins[FLanguage][shown];
        const TOrigin origin { QByteArray(Context), QByteArray(SourceText),
            QByteArray(Disambiguation ? Disambiguation : "") };
        bool known = false;
        for (const TOrigin &o : std::as_const(origins))
            known = known
                || (o.Context == origin.Context && o.Source == origin.Source
                    && o.Disambiguation == origin.Disambiguation);
        if (!known)
            origins.append(origin);
    }
    return result;
}

QString TRecordingTranslator::Retranslate(
    int FromIndex, const QString &Shown, const QStringList &Contexts) const
{
    TOrigin origin;
    {
        // The lock ends with this block because the application asks this translator again, and
        // taking FMutex twice in one thread would deadlock; origin is therefore a copy.
        const QMutexLocker lock(&FMutex);
        const auto language = FOrigins.constFind(FromIndex);
        if (language == FOrigins.cend())
            return Shown;
        const auto found = language->constFind(Shown);
        if (found == language->cend())
            return Shown;
        bool matched = false;
        for (const QString &context : Contexts) {
            const QByteArray name = context.toUtf8();
            for (const TOrigin &o : *found)
                if (o.Context == name) {
                    origin = o;
                    matched = true;
                    break;
                }
            if (matched)
                break;
        }
        if (!matched)
            return Shown;
    }
    // Asked through the application, so that the answer is remembered in turn.
    return QCoreApplication::translate(origin.Context.constData(), origin.Source.constData(),
        origin.Disambiguation.isEmpty() ? nullptr : origin.Disambiguation.constData());
}
