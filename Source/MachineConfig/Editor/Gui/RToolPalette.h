#pragma once
// The machine's tool palette: pages of tool entries from the selected machine's tools
// file. File names without folder are taken in the configuration folder and get the
// ".OvTLS" extension; loading a tools file forgets the machine's fitting file (the new
// tools do not fit it); every entry added registers its tool, with a new identifier when
// another tool already has its identifier. The palette opens in design mode (buttons
// are arranged by dragging), shows the tool pictures of the tool bitmap folder at the
// size the system settings give ("WkzImageWidth", "WkzImageHeight") and saves only
// with the configuration.

#include "Common/Gui/RCustomPalette.h"

class TGlbCfgMachineList;
class TGlbCfgPathes;

class TFrToolPalette : public TFrCustomPalette
{
    Q_OBJECT

public:
    // Pathes gives the tool bitmap folder; null for the program's own.
    explicit TFrToolPalette(TGlbCfgMachineList *Machines, QWidget *AOwner = nullptr,
                            const TGlbCfgPathes *Pathes = nullptr);

    // The name completed as the file commands do: extension and configuration folder.
    QString CompleteFileName(const QString &FileName) const;

protected:
    void GetDefaultFolder(QString &Folder) override;
    void DoLoadPalette(const QString &FileName) override;
    void DoInsertPalette(const QString &FileName) override;
    void DoSavePalette(const QString &FileName) override;
    void DoSavePage(int PageIndex, const QString &FileName) override;
    void DataFileNameChanged() override;
    void ButtonActionChanged(QAction *Action, bool Removed) override;
    // A tool entry without caption and picture shows its tool's identifier.
    QString ButtonFallbackCaption(QAction *Action) override;
    // A tool entry's button drags its tool onto places of the drawing or the tree.
    QMimeData *ButtonStartDrag(QAction *Action) override;

private:
    QString ConfigFolder() const;

    TGlbCfgMachineList *FMachines;
};
