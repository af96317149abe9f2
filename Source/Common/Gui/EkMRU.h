#pragma once
// The list of recently used files: newest first, at most MaxItems names, shown as
// entries of a menu and kept in a section of the application settings file.

#include <QObject>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class TCustomIniFile;

class TEkMRU : public QObject
{
    Q_OBJECT
public:
    // Owner and Name make the settings section "<owner>.<name>.Items".
    explicit TEkMRU(QObject *Owner = nullptr, const QString &Name = QStringLiteral("MRU"));
    // Saves the list when a settings file is set.
    ~TEkMRU() override;

    const QStringList &Items() const { return FItems; }
    void AddItem(const QString &FileName);
    bool RemoveItem(const QString &FileName);
    int MaxItems() const { return FMaxItems; }
    void SetMaxItems(int Value);
    void SetMaxMenuWidth(int Value);
    void SetShowAccelerators(bool Value);
    void SetShowFullPath(bool Value);
    void SetMenu(QMenu *Value);
    QMenu *Menu() const { return FMenu; }

    // Reads the list from the settings file; false, with LoadFailed, when none is set.
    bool LoadFromIni(TCustomIniFile *Ini);
    void SaveToIni(TCustomIniFile &Ini) const;
    QString Section() const;

    // The caption of entry Index for FileName. Width measures a text in pixels.
    static QString Caption(int Index, const QString &FileName, bool ShowFullPath,
        bool ShowAccelerators, int MaxWidth, const std::function<int(const QString &)> &Width);

    // The message for the user when there is no settings file to load from.
    static QString LoadErrorText() { return tr("Kann MRU-Liste nicht laden "); }

Q_SIGNALS:
    void Clicked(const QString &FileName);
    // Each new menu entry before it is appended to the menu: the owner may change it.
    void AdjustMenuItem(QAction *MenuItem);
    // The list could not be loaded; the owner shows Message with an OK button.
    void LoadFailed(const QString &Message);

private:
    void Cut();
    void RebuildMenu();

    QStringList FItems;
    int FMaxItems = 8;
    int FMaxMenuWidth = 0;
    bool FShowAccelerators = true;
    bool FShowFullPath = true;
    QMenu *FMenu = nullptr;
    TCustomIniFile *FIni = nullptr;
    QList<QAction *> FActions;
};
