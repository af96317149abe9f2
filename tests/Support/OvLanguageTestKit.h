#pragma once

// What a window shows after a switch to English, read against the program's English
// language file: every text a user reads (titles, captions, menu entries, hints, tabs,
// headers) of a window, its menus and its actions, and those of them still German.
// Needs OV_LANGUAGE_DIR and OV_LANGUAGE_SOURCE_DIR (ov_use_translations).

#include "Common/EkLanguageManager.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMutex>
#include <QTranslator>
#include <QCoreApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWidget>
#include <QXmlStreamReader>

#include <string>

#ifdef OV_LANGUAGE_DIR

// Asked after the program's translator (which the manager installs anew on every switch,
// so that it is asked first): it sees exactly the texts the program asks for and the
// English file does not translate, per context. With OV_MISSING_DUMP=FILE every one of
// them is appended to FILE ("context<TAB>text"), to fill the English file from.
class TMissingTranslations : public QTranslator
{
public:
    ~TMissingTranslations() override
    {
        if (qEnvironmentVariableIsSet("OV_MISSING_DUMP")) {
            QFile f(qEnvironmentVariable("OV_MISSING_DUMP"));
            if (f.open(QIODevice::Append))
                for (auto c = FAll.cbegin(); c != FAll.cend(); ++c)
                    for (const QString &t : c.value())
                        f.write((c.key() + u'\t' + QString(t).replace(u'\n', QStringLiteral("\\n")) + u'\n').toUtf8());
        }
    }
    QString translate(const char *Context, const char *SourceText, const char *, int N) const override
    {
        if (N < 0 && Context && SourceText && *SourceText && *Context != 'Q') {
            const QMutexLocker lock(&FMutex);
            if (FOn) {
                FMissed[QString::fromUtf8(Context)].insert(QString::fromUtf8(SourceText));
                FAll[QString::fromUtf8(Context)].insert(QString::fromUtf8(SourceText));
            }
        }
        return {};
    }
    bool isEmpty() const override { return false; }
    // Recording starts afresh (on a switch to English) or stops (back in German).
    void SetOn(bool Value)
    {
        const QMutexLocker lock(&FMutex);
        FOn = Value;
        FMissed.clear();
    }
    bool Missed(const QStringList &Contexts, const QString &Text) const
    {
        const QMutexLocker lock(&FMutex);
        for (const QString &context : Contexts)
            if (FMissed.value(context).contains(Text))
                return true;
        return false;
    }

private:
    mutable QMutex FMutex;
    bool FOn = false;
    mutable QHash<QString, QSet<QString>> FMissed;
    mutable QHash<QString, QSet<QString>> FAll;
};

// The missing translations of the session in force (the language checks read them).
inline TMissingTranslations *&MissingTranslations()
{
    static TMissingTranslations *current = nullptr;
    return current;
}

// The program's language manager over its built language files, choice kept in a
// temporary file; starts in German.
class TLanguageTestSession
{
public:
    TLanguageTestSession()
    {
        QCoreApplication::installTranslator(&FMissing);
        MissingTranslations() = &FMissing;
        Languages.SetSettingsFile(FDir.filePath(QStringLiteral("language.ini")));
        Languages.Initialize(QStringLiteral(OV_LANGUAGE_DIR),
            QStringLiteral("Software\\Orvano\\Orvano\\11.2\\Language\\"));
    }
    ~TLanguageTestSession()
    {
        MissingTranslations() = nullptr;
        QCoreApplication::removeTranslator(&FMissing);
    }
    void English()
    {
        FMissing.SetOn(true);
        Languages.SetLangExt(QStringLiteral("EN"));
    }
    void German()
    {
        FMissing.SetOn(false);
        Languages.SetLangExt(QStringLiteral("DE"));
    }

    TLocOnFlyLanguageManager Languages;

private:
    TMissingTranslations FMissing;
    QTemporaryDir FDir;
};

// The German texts of the English language file whose English differs, per context.
inline QHash<QString, QSet<QString>> GermanSourcesOfEnglish()
{
    QHash<QString, QSet<QString>> result;
    QFile file(QStringLiteral(OV_LANGUAGE_SOURCE_DIR "/OvValmor.EN.ts"));
    if (!file.open(QIODevice::ReadOnly))
        return result;
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            source = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (xml.name() == QLatin1String("translation")) {
            const QString english = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (!english.isEmpty() && english != source)
                result[context].insert(source);
        }
    }
    return result;
}

// The classes of Object and of its owners: the contexts its texts may come from.
inline QStringList ContextsOfShown(const QObject *Object)
{
    QStringList result;
    for (const QObject *o = Object; o; o = o->parent())
        for (const QMetaObject *m = o->metaObject(); m; m = m->superClass())
            result << QString::fromLatin1(m->className());
    return result;
}

struct TShownText {
    QString Where; // the widget's or action's object name and class
    QString Class;
    QString Text;
    QStringList Contexts; // of the widget or action and of those showing it
};

// Readable in a failure message: one line per text.
inline std::string Listed(const QList<TShownText> &Texts)
{
    QString result;
    for (const TShownText &t : Texts)
        result += t.Where + QStringLiteral(": ") + t.Text + u'\n';
    return result.toStdString();
}

inline std::string Listed(const QStringList &Texts)
{
    return Texts.join(QStringLiteral(" | ")).toStdString();
}

// Every text a user reads in Window, its child widgets, menus and actions.
inline QList<TShownText> ShownTexts(QWidget *Window)
{
    QList<TShownText> result;
    const auto add = [&result](const QObject *Where, const QString &Text,
                         const QStringList &Shown = {}) {
        const QString className = QString::fromLatin1(Where->metaObject()->className());
        if (!Text.trimmed().isEmpty())
            result.append(TShownText { Where->objectName() + u'(' + className + u')'
                    + (Where->parent() ? QStringLiteral(" in ") + Where->parent()->objectName()
                                  + u'(' + QString::fromLatin1(Where->parent()->metaObject()->className()) + u')'
                                       : QString()),
                className, Text, ContextsOfShown(Where) + Shown });
    };
    QList<QWidget *> widgets = Window->findChildren<QWidget *>();
    widgets.prepend(Window);
    QHash<QAction *, QStringList> actions;
    for (QWidget *w : std::as_const(widgets)) {
        add(w, w->windowTitle());
        add(w, w->toolTip());
        if (auto *label = qobject_cast<QLabel *>(w))
            add(w, label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            add(w, button->text());
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            add(w, group->title());
        else if (auto *tabs = qobject_cast<QTabBar *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                add(w, tabs->tabText(i));
        else if (auto *tree = qobject_cast<QTreeWidget *>(w))
            for (int i = 0; i < tree->columnCount(); ++i)
                add(w, tree->headerItem()->text(i));
        else if (auto *table = qobject_cast<QTableWidget *>(w))
            for (int i = 0; i < table->columnCount(); ++i)
                if (const QTableWidgetItem *item = table->horizontalHeaderItem(i))
                    add(w, item->text());
        for (QAction *a : w->actions())
            actions[a] += ContextsOfShown(w);
    }
    for (auto a = actions.cbegin(); a != actions.cend(); ++a) {
        add(a.key(), a.key()->text(), a.value());
        add(a.key(), a.key()->toolTip(), a.value());
    }
    return result;
}

// The texts of Window still German: a German text of the language file (in the context
// of a class that shows it) shown as it is, a text the program asked to translate in such
// a context while English was in force and the English file lacks, or a text no
// translation reaches with German letters or words of the interface.
// Widgets and actions of the classes DataClasses show data (tool names of the machine,
// document names), which stays as it is.
inline QList<TShownText> GermanLeft(QWidget *Window, const QStringList &DataClasses = {})
{
    static const QHash<QString, QSet<QString>> german = GermanSourcesOfEnglish();
    const auto isSource = [](const TShownText &T) {
        for (const QString &context : T.Contexts)
            if (german.value(context).contains(T.Text))
                return true;
        return false;
    };
    static const QRegularExpression words(QStringLiteral(
        "[äöüÄÖÜß]|\\b(und|oder|nicht|der|die|das|mit|ohne|von|auf|anzeigen|Datei|Ansicht|"
        "Hilfe|Sprachen|Bereich|Konsole|Sauger|Gruppe|Platte|Werkzeug\\w*|Tasche|Nut|Bohrung|"
        "Kontur|Ebene|Tisch|Maschine|Einfügen|Speichern|Laden|Bearbeiten|Neu|Beenden|"
        "Abbruch|Abbrechen|Schließen|Zoom (ein|zurück|alles))\\b"));
    const auto missed = [](const TShownText &T) {
        return MissingTranslations() && MissingTranslations()->Missed(T.Contexts, T.Text);
    };
    QList<TShownText> result;
    for (const TShownText &t : ShownTexts(Window))
        if (!DataClasses.contains(t.Class)
            && (isSource(t) || missed(t) || words.match(t.Text).hasMatch()))
            result.append(t);
    return result;
}

inline QStringList MenuBarTexts(const QList<QAction *> &Actions)
{
    QStringList result;
    for (const QAction *a : Actions)
        if (a->isVisible())
            result << a->text();
    return result;
}

#endif // OV_LANGUAGE_DIR
