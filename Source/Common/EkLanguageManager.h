#pragma once
// Switching the user-interface language at run time. The interface is written in
// German; other languages come from translation files (Qt ".qm", data only) in the
// language folder, named "<name>.<code>.qm" with the language code of the file, e.g.
// "OvValmor.ENU.qm" (three letters: language and country) or "OvValmor.EN.qm" (two
// letters: the neutral language). The choice is kept as the setting "LocalizerExt"
// ("EXE" for the built-in German) and restored at the next start; clients registered
// for INotifyLanguageChanged are told after every switch.

#include "Common/EkNotifyBaseTypes.h"

#include <QActionGroup>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QObject;
class QTranslator;
class TRecordingTranslator;

class INotifyLanguageChanged : public virtual IInterface
{
public:
    virtual void LanguageChanged() = 0;
};

class TLanguageManager : public virtual INotifierList
{
public:
    using TGetLangIndex = std::function<void(const QString &LangName, int &Idx)>;

    TLanguageManager();
    ~TLanguageManager() override;

    bool Initialized() const { return FInitialized; }
    const QString &LangDir() const { return FLangDir; }
    QString LangName() const { return DoGetLangName(); }
    int LangIndex() const { return DoGetLangIndex(); }
    QString LangExt() const { return DoGetLangExt(); }
    void SetLangExt(const QString &Value) { DoSetLangExt(Value); }
    const TGetLangIndex &OnGetLangIndex() const { return FOnGetLangIndex; }
    void SetOnGetLangIndex(TGetLangIndex Value) { FOnGetLangIndex = std::move(Value); }
    const QString &RegKey() const { return FRegKey; }

    // The start-up entry: the key "Software\<company>\<product>\<version>\Language\"
    // from the version information, then Initialize. Nothing when already initialised;
    // missing version strings fail with "empty application string".
    void InitFromVersionInfo(const QString &ALangDir);
    virtual void Initialize(const QString &ALangDir, const QString &ARegKey);

    // Adds the language entries to AMenuItem (as its child actions, see MenuEntries);
    // AMenuItem is enabled only when it has entries.
    void PopulateMenu(QAction *AMenuItem, int AGroupIndex);
    static QList<QAction *> MenuEntries(QAction *AMenuItem);
    // Tells the owner and every registered client.
    void LanguageChanged();
    // A text a window shows, as it was shown before the last switch, in the language in
    // force. Contexts: the classes of the object showing it and of its owners, nearest
    // first; the text itself when it is no text of these classes (data, numbers).
    QString TranslateShown(const QString &Text, const QStringList &Contexts) const
    {
        return DoTranslateShown(Text, Contexts);
    }
    // Runs the component's action "ActChangeLanguage" with the current code as caption.
    void NotifyLanguage(QObject *Component);

    void RegisterNotify(IInterface *Value) override { FNotifier->RegisterNotify(Value); }
    void DeregisterNotify(IInterface *Value) override { FNotifier->DeregisterNotify(Value); }

protected:
    virtual void DoPopulateMenu(QAction *AMenuItem, int AGroupIndex);
    virtual QString DoGetLangName() const { return {}; }
    virtual int DoGetLangIndex() const { return -1; }
    virtual void DoLanguageChanged();
    virtual QString DoGetLangExt() const { return {}; }
    virtual void DoSetLangExt(const QString &Value) { Q_UNUSED(Value); }
    virtual QString DoTranslateShown(const QString &Text, const QStringList &Contexts) const
    {
        Q_UNUSED(Contexts);
        return Text;
    }

private:
    bool FInitialized = false;
    QString FLangDir;
    TGetLangIndex FOnGetLangIndex;
    std::unique_ptr<TInterfaceNotifier> FNotifier;
    QString FRegKey;
};

// The manager over translation files.
class TLocOnFlyLanguageManager : public TLanguageManager
{
public:
    struct TLanguage {
        QString Code; // "DE" for the built-in language
        QString EnglishName; // "English (United States)"
        QString FileName; // empty for the built-in language
        QString NativeName; // the language named in itself ("Deutsch", "English"): the menu's text
    };

    TLocOnFlyLanguageManager();
    ~TLocOnFlyLanguageManager() override;

    // Where the choice is kept: empty (the default) for the user's settings of the
    // program, or an INI file (tests).
    void SetSettingsFile(const QString &Value) { FSettingsFile = Value; }
    void Initialize(const QString &ALangDir, const QString &ARegKey) override;
    // The built-in language first, then one entry per translation file.
    const QList<TLanguage> &Languages() const { return FLanguages; }

protected:
    void DoPopulateMenu(QAction *AMenuItem, int AGroupIndex) override;
    QString DoGetLangName() const override { return FLangName; }
    int DoGetLangIndex() const override { return FLangIndex; }
    QString DoGetLangExt() const override { return FLangExt; }
    void DoSetLangExt(const QString &Value) override;
    QString DoTranslateShown(const QString &Text, const QStringList &Contexts) const override;

private:
    void ScanLanguages();
    // Loads the entry's translation; false (nothing changed) when it cannot be read.
    bool SwitchTo(int Index);
    void LanguageSwitched(int Index);
    // Qt's own texts (file dialogs, message-box buttons) in the language of Code.
    void LoadQtTranslation(const QString &Code);
    // Hands the loaded translations to the one installed translator and installs it
    // anew, which tells every widget.
    void InstallTranslations();
    // Ticks the language in force in every language menu filled so far.
    void TickMenus();
    QString StoredChoice() const;
    void StoreChoice(const QString &Code) const;

    QString FLangExt = QStringLiteral("DE");
    QString FLangName = QStringLiteral("German");
    int FLangIndex = 0;
    int FPrevLangIndex = 0;
    QList<TLanguage> FLanguages;
    std::unique_ptr<QTranslator> FTranslator;
    std::unique_ptr<QTranslator> FQtTranslator;
    std::unique_ptr<TRecordingTranslator> FRecorder;
    QList<QPointer<QActionGroup>> FMenuGroups;
    QString FSettingsFile;
};

// The one language manager of the program.
TLanguageManager &LanguageManager();
// The English name of a language code ("ENU" -> "English (United States)", "DE" ->
// "German"); empty for an unknown code.
QString LanguageNameOfCode(const QString &Code);
