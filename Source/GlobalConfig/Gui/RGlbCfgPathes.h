#pragma once
// Configuration page "Umgebungspfade": the folders and files of the folder settings.
// Each field is resolved against its own base folder as it is with the entered "Basis"
// and "Konfiguration" (what the settings will be after OK); missing folders and files
// are shown in yellow, and OK offers to create the missing folders. Names are shown with
// "/"; a field left as it was keeps its stored name.

#include "GlobalConfig/Gui/RGlbCfgBase.h"
#include "GlobalConfig/OvGlbCfgPathes.h"

#include <functional>

class QLineEdit;

class TFrGlbCfgPathes : public TFrGlbCfgBase
{
    Q_OBJECT
public:
    explicit TFrGlbCfgPathes(TGlbCfgPathes &Pathes, QWidget *parent = nullptr);

    QString FrameCaption() const override { return tr("Umgebungspfade"); }
    int FrameGroup() const override { return 0; }
    void LoadData() override;
    void SaveData() override;
    // Asks to create the missing folders; Cancel makes the page invalid, and so does a
    // folder that cannot be made (each is named with the system's reason).
    bool Validate() override;

    // The question about missing folders (title, text): true for OK. Defaults to a
    // warning box with OK and Cancel.
    std::function<bool(const QString &, const QString &)> ConfirmCreate;
    // Tells that folders could not be made (title, text). Defaults to a warning box.
    std::function<void(const QString &, const QString &)> TellNotCreated;

    QLineEdit *Field(TPathesField Field) const;
    // The folder or file a field stands for.
    QString Resolved(TPathesField Field) const;
    // Whether the field is shown as missing (yellow).
    bool IsMarkedMissing(TPathesField Field) const;

    struct TFieldDef;

private:
    // The base folder of a field, with the entered base and configuration folders.
    QString BaseOf(const TFieldDef &Def) const;
    // The name a field stands for: its stored name while the field shows it unchanged.
    QString Entered(TPathesField Field) const;
    void Colour(QLineEdit *Edit);
    void UpdateHint(QLineEdit *Edit);
    // Hints and colours of every field (the base or configuration folder changed).
    void UpdateAll();
    const TFieldDef *DefOf(const QLineEdit *Edit) const;

    TGlbCfgPathes &FPathes;
    std::vector<std::pair<const TFieldDef *, QLineEdit *>> FFields;
    // Per field: the stored name and the text shown for it at the last load.
    QString FLoaded[pfCount];
    QString FShown[pfCount];
};
