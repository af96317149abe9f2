#pragma once
// The operator software's folders, its layered INI files (TMmcInifile) and the
// translation of the operator panel's vertical soft keys.

#include "Common/EkInifilesExt.h"

#include <QString>

#include <array>
#include <memory>

// The folders of the operator software, read once at start from the program's ".MMC"
// file. Every folder default is MMCRoot with a trailing separator and the subfolder.
struct TMmcFolders {
    QString MMCRoot = QStringLiteral("F:\\");
    QString MMCPath;
    QString OemPath;
    QString UserPath;
    QString AddOnPath;
    QString DhPath;
    QString HmiPath;
    bool OP15 = false;
    int OP15Width = 1024;
    int OP15Height = 768;

    TMmcFolders();
    // The defaults built from the given root.
    explicit TMmcFolders(const QString &root);
};

// Reads the ".MMC" file (section Global: MMCRoot, then the folders defaulting to the
// root read; section System: OP15, OP15Width, OP15Height). A missing file gives the
// defaults. Nothing is written back.
TMmcFolders ReadMmcFolders(const QString &mmcFile);

// The process-wide folders: set once at start by the program (before any window), read
// everywhere else.
const TMmcFolders &MmcFolders();
void SetMmcFolders(const TMmcFolders &folders);

// A root with its trailing separator ("\" for stored Windows forms, else "/").
QString IncludeMmcDelimiter(const QString &folder);

// An INI file of the operator software with its add-on (3), OEM (2) and user (1)
// layers. Reads take the base file's value, then each layer whose number is at least
// Access overrides it (add-on, OEM, user in that order); writes go to the base file
// with Access >= 4, else to layer Access (user for Access <= 0).
class TMmcInifile : public TMemIniFile
{
public:
    // FileName without a folder, or with a relative one, lies in MMCPath; the layers
    // are the files of that name in AddOnPath, OemPath and UserPath.
    explicit TMmcInifile(const QString &FileName, const TMmcFolders &folders = MmcFolders());
    ~TMmcInifile() override;

    int Access() const { return FAccess; }
    void SetAccess(int value) { FAccess = value; }

    QString ReadString(const QString &Section, const QString &Ident,
                       const QString &Default) const override;
    void WriteString(const QString &Section, const QString &Ident, const QString &Value) override;
    QStringList ReadSection(const QString &Section) const override;
    QStringList ReadSections() const override;
    QStringList ReadSectionValues(const QString &Section) const override;
    void UpdateFile() override;

    // Layer 1 user, 2 OEM, 3 add-on.
    TMemIniFile &Layer(int number) const;

private:
    bool LayerActive(int number) const { return number >= FAccess; }

    std::array<std::unique_ptr<TMemIniFile>, 3> FLayers; // index = number - 1
    int FAccess = 0;
};

// The operator panel's vertical soft keys: the key codes 94, 95, 98, 99, 100, 101, 102,
// 103, 105 and 106 become F1..F10 with the shift state Shift alone; every other key
// stays as it is. Key codes and shift states are the platform-neutral ones of the
// caller (Qt::Key values for the function keys, Qt::KeyboardModifiers bits).
struct TPanelKey {
    int Key;
    int Shift;
    bool operator==(const TPanelKey &) const = default;
};
TPanelKey TranslatePanelKey(int key, int shift, int functionKeyF1, int shiftOnly);
