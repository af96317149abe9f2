/*
 * Finds the translation files of a directory, switches the program between them at run time and
 * stores the choice. Initialize scans the directory and applies the stored code; later switches
 * come through DoSetLangExt. Both load the file with SwitchTo first and then call
 * LanguageSwitched, which sets the current-language fields, loads Qt's own texts, reinstalls the
 * recording translator, ticks the menus and notifies the clients. Entry 0 of FLanguages is the
 * built-in language, which has no file, and the menu entries stand in the same order as that list.
 */
#include "Common/EkLanguageManager.h"

#include "Common/EkAppUtils.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/EkRecordingTranslator.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QSettings>
#include <QTranslator>

namespace
{

struct TCodeEntry {
    const char *Code;
    QLocale::Language Language;
    QLocale::Territory Territory;
};

// The language codes of the translation files: Windows' abbreviated language names.
const TCodeEntry cCodes[] = {
    { "DEU", QLocale::German, QLocale::Germany },
    { "DES", QLocale::German, QLocale::Switzerland },
    { "DEA", QLocale::German, QLocale::Austria },
    { "ENU", QLocale::English, QLocale::UnitedStates },
    { "ENG", QLocale::English, QLocale::UnitedKingdom },
    { "FRA", QLocale::French, QLocale::France },
    { "FRS", QLocale::French, QLocale::Switzerland },
    { "ITA", QLocale::Italian, QLocale::Italy },
    { "ESP", QLocale::Spanish, QLocale::Spain },
    { "NLD", QLocale::Dutch, QLocale::Netherlands },
    { "PLK", QLocale::Polish, QLocale::Poland },
    { "CSY", QLocale::Czech, QLocale::CzechRepublic },
    { "RUS", QLocale::Russian, QLocale::Russia },
    { "DAN", QLocale::Danish, QLocale::Denmark },
    { "SVE", QLocale::Swedish, QLocale::Sweden },
    { "FIN", QLocale::Finnish, QLocale::Finland },
    { "HUN", QLocale::Hungarian, QLocale::Hungary },
    { "PTB", QLocale::Portuguese, QLocale::Brazil },
    { "PTG", QLocale::Portuguese, QLocale::Portugal },
    { "TRK", QLocale::Turkish, QLocale::Turkey },
    { "CHS", QLocale::Chinese, QLocale::China },
    { "JPN", QLocale::Japanese, QLocale::Japan },
};

// German with Switzerland gives "German (Switzerland)"; AnyTerritory leaves the bracket out.
QString EnglishName(QLocale::Language language, QLocale::Territory territory)
{
    QString name = QLocale::languageToString(language);
    if (territory != QLocale::AnyTerritory)
        name += QStringLiteral(" (") + QLocale::territoryToString(territory) + QLatin1Char(')');
    return name;
}

// The locale of a language code: Windows' abbreviated name or a neutral two-letter code;
// QLocale::c() for an unknown code.
QLocale LocaleOfCode(const QString &Code)
{
    for (const TCodeEntry &entry : cCodes)
        if (Code.compare(QLatin1String(entry.Code), Qt::CaseInsensitive) == 0)
            return QLocale(entry.Language, entry.Territory);
    // QLocale takes a two-letter code as a language and picks the territory itself; letters it
    // does not know give the C locale too.
    if (Code.size() == 2)
        return QLocale(Code.toLower());
    return QLocale::c();
}

// The built-in language's name in itself; a language file names its language as the
// translation of this text, so that the menu shows every language in its own words.
const char *const cOwnLanguageName = QT_TRANSLATE_NOOP("TLanguageManager", "Deutsch");

// The name a language file gives its language, else the locale's own name for it.
QString NativeLanguageName(const QString &FileName, const QString &Code)
{
    // This translator is never installed: it only asks the file for one text, so the language in
    // force is not touched.
    QTranslator translator;
    if (translator.load(FileName)) {
        const QString name = translator.translate("TLanguageManager", cOwnLanguageName);
        if (!name.isEmpty())
            return name;
    }
    // English names itself as the English names say; other languages in their own words,
    // with the territory when the code names one.
    const QLocale locale = LocaleOfCode(Code);
    if (locale.language() == QLocale::English || locale.language() == QLocale::C)
        return LanguageNameOfCode(Code);
    QString name = locale.nativeLanguageName();
    // Some languages write their own name in lower case: "français" becomes "Français".
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    // A two-letter code matches no row here, so its name stays without the territory QLocale has
    // chosen for it.
    for (const TCodeEntry &entry : cCodes)
        if (Code.compare(QLatin1String(entry.Code), Qt::CaseInsensitive) == 0 && entry.Territory != QLocale::AnyTerritory)
            name += QStringLiteral(" (") + locale.nativeTerritoryName() + QLatin1Char(')');
    return name;
}

} // namespace

// An empty result means an unknown code; ScanLanguages relies on it to pass over files whose name
// holds no language code.
QString LanguageNameOfCode(const QString &Code)
{
    for (const TCodeEntry &entry : cCodes)
        if (Code.compare(QLatin1String(entry.Code), Qt::CaseInsensitive) == 0)
            return EnglishName(entry.Language, entry.Territory);
    if (Code.size() == 2) { // a neutral language
        const QLocale locale(Code.toLower());
        // QLocale answers an unknown name with the C locale, which must not pass for a language.
        if (locale.language() != QLocale::C)
            return QLocale::languageToString(locale.language());
    }
    return {};
}

// --- TLanguageManager ----------------------------------------------------------------------

TLanguageManager::TLanguageManager()
    : FNotifier(std::make_unique<TInterfaceNotifier>(this, QStringLiteral("TLanguageManager")))
{
}

TLanguageManager::~TLanguageManager() = default;

void TLanguageManager::InitFromVersionInfo(const QString &ALangDir)
{
    if (FInitialized)
        return;
    EK_ASSERT_MSG(TVersionInfo::CheckAppStrings(), QStringLiteral("empty application string"));
    // StoredChoice and StoreChoice split this key at the backslashes and take company, product and
    // version by position, so the order of the parts must stay.
    const QString key = QStringLiteral("Software\\%1\\%2\\%3\\Language\\")
                            .arg(TVersionInfo::CompanyName(), TVersionInfo::ProductName(),
                                TVersionInfo::ProductVersion());
    Initialize(ALangDir, key);
}

void TLanguageManager::Initialize(const QString &ALangDir, const QString &ARegKey)
{
    FLangDir = ALangDir;
    FRegKey = ARegKey;
    FInitialized = true;
}

void TLanguageManager::DoPopulateMenu(QAction *AMenuItem, int AGroupIndex)
{
    Q_UNUSED(AMenuItem);
    Q_UNUSED(AGroupIndex);
}

void TLanguageManager::PopulateMenu(QAction *AMenuItem, int AGroupIndex)
{
    EK_ASSERT(AMenuItem);
    DoPopulateMenu(AMenuItem, AGroupIndex);
    AMenuItem->setEnabled(!MenuEntries(AMenuItem).isEmpty());
}

// Entries are found as child actions, so DoPopulateMenu has to create each with the menu item as
// its parent; otherwise PopulateMenu would disable the item.
QList<QAction *> TLanguageManager::MenuEntries(QAction *AMenuItem)
{
    return AMenuItem->findChildren<QAction *>(QString(), Qt::FindChildrenRecursively);
}

void TLanguageManager::DoLanguageChanged()
{
    FNotifier->IterateClients([](IInterface *Client) {
        // Clients that do not implement INotifyLanguageChanged are passed over.
        if (auto *client = Supports<INotifyLanguageChanged>(Client))
            client->LanguageChanged();
    });
}

void TLanguageManager::LanguageChanged()
{
    DoLanguageChanged();
}

void TLanguageManager::NotifyLanguage(QObject *Component)
{
    if (!Component)
        return;
    auto *action = Component->findChild<QAction *>(
        QStringLiteral("ActChangeLanguage"), Qt::FindDirectChildrenOnly);
    if (!action)
        return;
    action->setEnabled(true);
    // The language code travels as the action's text, so it is set before the trigger runs the
    // connected slots.
    action->setText(LangExt());
    action->trigger();
}

// --- TLocOnFlyLanguageManager --------------------------------------------------------------

TLocOnFlyLanguageManager::TLocOnFlyLanguageManager()
{
    // This entry has no file name because SwitchTo loads nothing for index 0; ScanLanguages keeps
    // it when it rebuilds the list.
    FLanguages.append(TLanguage { QStringLiteral("DE"), QStringLiteral("German"), QString(),
        QString::fromUtf8(cOwnLanguageName) });
}

TLocOnFlyLanguageManager::~TLocOnFlyLanguageManager()
{
    // The manager is a function static and is destroyed after main has returned, when the
    // application object may already be gone.
    if (FRecorder && QCoreApplication::instance())
        QCoreApplication::removeTranslator(FRecorder.get());
}

void TLocOnFlyLanguageManager::InstallTranslations()
{
    if (!FRecorder)
        FRecorder = std::make_unique<TRecordingTranslator>();
    // The recorder gets bare pointers while this class keeps the ownership, so each exchange of a
    // translator has to be passed on to it. A null pointer stands for the built-in language or for
    // missing Qt texts.
    FRecorder->SetTranslations(FTranslator.get(), FQtTranslator.get());
    FRecorder->SetLanguage(FLangIndex);
    // Installing anew tells every widget (QEvent::LanguageChange).
    if (QCoreApplication::instance()) {
        // Removed first so that the recorder does not stand twice in Qt's list; on the first run
        // there is nothing to remove.
        QCoreApplication::removeTranslator(FRecorder.get());
        QCoreApplication::installTranslator(FRecorder.get());
    }
}

QString TLocOnFlyLanguageManager::DoTranslateShown(
    const QString &Text, const QStringList &Contexts) const
{
    // FPrevLangIndex is the language in force before the last switch. Until InstallTranslations
    // has run there is no recorder, and the text comes back as it is.
    return FRecorder ? FRecorder->Retranslate(FPrevLangIndex, Text, Contexts) : Text;
}

void TLocOnFlyLanguageManager::LoadQtTranslation(const QString &Code)
{
    std::unique_ptr<QTranslator> translator;
    const QLocale locale = LocaleOfCode(Code);
    // Qt's own texts are English: nothing to load for English or an unknown code; without
    // Qt's translations installed its dialogs stay English.
    if (locale.language() != QLocale::C && locale.language() != QLocale::English) {
        translator = std::make_unique<QTranslator>();
        // The most specific name is tried first, then shorter ones: for "DES" a file such as
        // qt_de_CH.qm, then qt_de.qm.
        if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            translator.reset();
    }
    // The old one goes only once the installed translator no longer asks it.
    std::swap(FQtTranslator, translator);
    if (FRecorder)
        FRecorder->SetTranslations(FTranslator.get(), FQtTranslator.get());
}

void TLocOnFlyLanguageManager::Initialize(const QString &ALangDir, const QString &ARegKey)
{
    EK_ASSERT(!Initialized());
    TLanguageManager::Initialize(ALangDir, ARegKey);
    const QString dataDir = UserAppDataDir();
    if (!dataDir.isEmpty())
        QDir().mkpath(dataDir);
    ScanLanguages();
    const QString stored = StoredChoice();
    int index = 0;
    // An empty choice and "EXE" both mean the built-in language. If two files have the stored code
    // and the first cannot be loaded, the search goes on to the next; if none loads, index stays 0
    // and no translator is set.
    if (!stored.isEmpty() && stored.compare(QLatin1String("EXE"), Qt::CaseInsensitive) != 0)
        for (int i = 1; i < FLanguages.size(); ++i)
            if (FLanguages[i].Code.compare(stored, Qt::CaseInsensitive) == 0 && SwitchTo(i)) {
                index = i;
                break;
            }
    // Runs for index 0 as well, because the current-language fields and the recorder are set up
    // only there.
    LanguageSwitched(index);
}

void TLocOnFlyLanguageManager::ScanLanguages()
{
    FLanguages.resize(1);
    const QDir dir(LangDir());
    // Sorting by file name fixes the order of FLanguages and so that of the menu entries.
    for (const QString &file : dir.entryList({ QStringLiteral("*.qm") }, QDir::Files, QDir::Name)) {
        const QStringList parts = file.split(QLatin1Char('.'));
        // The code is the part before the extension: "app.fra.qm" has three parts and gives "FRA",
        // while "app.qm" has two and is passed over.
        if (parts.size() < 3)
            continue;
        const QString code = parts[parts.size() - 2].toUpper();
        const QString name = LanguageNameOfCode(code);
        if (!name.isEmpty())
            FLanguages.append(
                TLanguage { code, name, dir.filePath(file), NativeLanguageName(dir.filePath(file), code) });
    }
}

// Exchanges only the program's translator; after true the caller has to call LanguageSwitched with
// the same index, or fields, menus and clients keep the old language. Index 0 leaves the
// translator null and cannot fail. The index is not checked against the list.
bool TLocOnFlyLanguageManager::SwitchTo(int Index)
{
    std::unique_ptr<QTranslator> translator;
    if (Index > 0) {
        translator = std::make_unique<QTranslator>();
        if (!translator->load(FLanguages[Index].FileName))
            return false; // an unreadable file changes nothing
    }
    // The old one goes only once the installed translator no longer asks it.
    std::swap(FTranslator, translator);
    if (FRecorder)
        FRecorder->SetTranslations(FTranslator.get(), FQtTranslator.get());
    return true;
}

void TLocOnFlyLanguageManager::LanguageSwitched(int Index)
{
    const TLanguage &language = FLanguages[Index];
    // Saved before FLangIndex is overwritten: DoTranslateShown needs it for texts still shown in
    // the former language.
    FPrevLangIndex = FLangIndex;
    FLangName = language.EnglishName;
    FLangExt = language.Code;
    FLangIndex = Index;
    // Qt's texts are loaded before the recorder is installed, so that widgets told of the change
    // find both translators in place. The clients come last, when fields, recorder and menus
    // agree.
    LoadQtTranslation(FLangExt);
    InstallTranslations();
    TickMenus();
    LanguageChanged();
}

void TLocOnFlyLanguageManager::TickMenus()
{
    // Every language menu of every window shows the language in force, whichever menu
    // (or write of LangExt) switched it.
    FMenuGroups.removeAll(QPointer<QActionGroup>());
    for (const QPointer<QActionGroup> &group : std::as_const(FMenuGroups)) {
        const QList<QAction *> entries = group->actions();
        // The position fits because DoPopulateMenu adds one entry per language in list order. The
        // group is exclusive, so this unticks the former entry, and setChecked does not emit
        // triggered, so no further switch starts.
        if (FLangIndex >= 0 && FLangIndex < entries.size())
            entries[FLangIndex]->setChecked(true);
    }
}

void TLocOnFlyLanguageManager::DoSetLangExt(const QString &Value)
{
    // Choosing the language in force neither stores nor notifies anything. A code that is not in
    // the list also ends without effect, after the loop.
    if (Value.isEmpty() || Value.compare(FLangExt, Qt::CaseInsensitive) == 0)
        return;
    for (int i = 0; i < FLanguages.size(); ++i)
        if (FLanguages[i].Code.compare(Value, Qt::CaseInsensitive) == 0) {
            if (!SwitchTo(i))
                return;
            // Stored only once the file has loaded, so a failed switch keeps the former choice.
            // The built-in language is written as "EXE", the word Initialize looks for, and not as
            // its code "DE".
            StoreChoice(i == 0 ? QStringLiteral("EXE") : FLanguages[i].Code);
            LanguageSwitched(i);
            return;
        }
}

void TLocOnFlyLanguageManager::DoPopulateMenu(QAction *AMenuItem, int AGroupIndex)
{
    if (FLanguages.size() <= 1) { // no translation files: nothing to choose
        AMenuItem->setVisible(false);
        return;
    }
    auto *group = new QActionGroup(AMenuItem); // owned by the menu item
    group->setExclusive(true);
    group->setObjectName(QStringLiteral("LanguageGroup%1").arg(AGroupIndex));
    // Groups deleted together with their menu item have left null pointers, which are dropped
    // here.
    FMenuGroups.removeAll(QPointer<QActionGroup>());
    FMenuGroups.append(group);
    for (int i = 0; i < FLanguages.size(); ++i) {
        auto *entry = new QAction(FLanguages[i].NativeName, AMenuItem); // owned by the item
        entry->setCheckable(true);
        entry->setChecked(i == FLangIndex);
        entry->setActionGroup(group);
        // Stays -1 when no callback is set or the callback leaves it alone.
        int imageIndex = -1;
        if (OnGetLangIndex())
            OnGetLangIndex()(FLanguages[i].EnglishName, imageIndex);
        entry->setProperty("imageIndex", imageIndex);
        // The entry keeps its own copy of the code, so it does not depend on a position in
        // FLanguages.
        const QString code = FLanguages[i].Code;
        QObject::connect(entry, &QAction::triggered, entry, [this, code] {
            SetLangExt(code);
            // A refused switch (the file has gone) leaves the tick on the language in
            // force, not on the one clicked.
            TickMenus();
        });
    }
    AMenuItem->setVisible(true);
}

QString TLocOnFlyLanguageManager::StoredChoice() const
{
    // A settings file, once named, replaces the user's store entirely: a missing value in it gives
    // an empty choice, with no look at the key.
    if (!FSettingsFile.isEmpty())
        return QSettings(FSettingsFile, QSettings::IniFormat)
            .value(QStringLiteral("Language/LocalizerExt"))
            .toString();
    // "Software\Company\Product\1.0\Language\" gives five parts, as the empty one after the last
    // backslash is skipped. Company and Product open the QSettings, which on Windows adds
    // "Software" itself, and the value is then "1.0/Language/LocalizerExt".
    const QStringList parts = RegKey().split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (parts.size() < 4)
        return {};
    QSettings settings(parts[1], parts[2]);
    return settings.value(parts[3] + QStringLiteral("/Language/LocalizerExt")).toString();
}

void TLocOnFlyLanguageManager::StoreChoice(const QString &Code) const
{
    if (!FSettingsFile.isEmpty()) {
        // The temporary QSettings writes the value out when it is destroyed at the end of the
        // statement.
        QSettings(FSettingsFile, QSettings::IniFormat)
            .setValue(QStringLiteral("Language/LocalizerExt"), Code);
        return;
    }
    // Has to take the key apart just as StoredChoice does, or the choice is not found at the next
    // start. With fewer than four parts nothing is stored, yet the switch itself still takes
    // place.
    const QStringList parts = RegKey().split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (parts.size() < 4)
        return;
    QSettings settings(parts[1], parts[2]);
    settings.setValue(parts[3] + QStringLiteral("/Language/LocalizerExt"), Code);
}

// Created on the first call; until Initialize has run it knows only the built-in language.
TLanguageManager &LanguageManager()
{
    static TLocOnFlyLanguageManager manager;
    return manager;
}
