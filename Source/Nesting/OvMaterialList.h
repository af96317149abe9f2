#pragma once

// The material database: a comma-separated file naming the materials with their sheet
// sizes, trims, margins, grain, tool type and cut width ("MaterialDB.csv" in the
// configuration folder by default). The list follows the file: it reloads when the
// configured file name changes, when the settings page has rewritten the file and after
// a restore, which may have replaced it under its name.

#include "Common/EkCommon.h"
#include "GlobalConfig/OvGlbCfgBackup.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "Nesting/OvGlbCfgNesting.h"

#include <QStringList>

#include <functional>
#include <vector>

struct TMaterialRec {
    QString Material;
    double DimX = 0;
    double DimY = 0;
    double DimZ = 0;
    double TrimX = 0;
    double TrimY = 0;
    double MarginX = 0;
    double MarginY = 0;
    int Grain = -1; // -1 not given, 0 none, 1 along the length, 2 along the width
    int ToolType = -1; // -1 not given
    double CutWidth = 0; // NaN when not given
};

// The content of a material database that does not exist yet.
extern const char *const MaterialDBDefaultText;

// The fields of one line: commas split, double quotes group (a doubled quote inside
// quotes is one quote).
QStringList SplitMaterialDBLine(const QString &Line);
// A field of a separated line as the readers take it back: in double quotes (a quote
// doubled) only when it holds the separator or a quote.
QString QuoteSeparatedField(const QString &Text, QChar Separator);

class TRestoreReaders;

// Adds the material list (".csv") to Readers, read as the program reads it, so that a
// restore refuses an archive whose list is no text.
void AddMaterialListRestoreReader(TRestoreReaders &Readers);

class TMaterialList : public TEkInterfacedObject,
                      public virtual INotifyMaterialDBChanged,
                      public virtual INotifyFileNameChanged,
                      public virtual INotifyReload
{
public:
    // Registers with the folders page, the nesting page and the backup page when they
    // are given, then reloads (when the folders page is given).
    TMaterialList(TGlbCfgPathes *APathes = nullptr, TGlbCfgNesting *ANesting = nullptr,
        TGlbCfgBackup *ABackup = nullptr);
    ~TMaterialList() override;

    int Count() const { return static_cast<int>(FItems.size()); }
    TMaterialRec Items(int Index) const;
    // Each name once, in the order first met; names differing only in case count as one.
    void LoadNames(QStringList &Target) const;

    // A missing file is created with the default content; unreadable lines are skipped.
    // A file that cannot be created raises EInOutError naming it, after the default
    // content has been taken into the list; so does a file that cannot be read (too
    // large, no permission) or that is no text (a control character: zeros, random
    // bytes; named with its line), after the list was emptied.
    void LoadFromFile(const QString &FileName);
    // LoadFromFile with the folder settings' file; a file that cannot be created is named
    // on standard error, and the default content serves.
    void Reload();

    void MaterialDBChanged() override { Reload(); }
    void FileNameChanged(int Code) override;
    void ReloadConfig() override { Reload(); }
    // Why the last Reload could not read the list; empty after a good one.
    QString ReloadFailure() const override { return FReloadError; }

    std::function<void(TMaterialList *Sender)> OnChanged;

private:
    TGlbCfgPathes *FPathes;
    TGlbCfgNesting *FNesting;
    TGlbCfgBackup *FBackup;
    std::vector<TMaterialRec> FItems;
    QString FReloadError;
};
