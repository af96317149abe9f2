#pragma once
// An edit frame for one facet of a configuration object, laid out from the facet's
// table of fields (caption, edit, unit per row). Each edit writes its value when it is
// left (a check box when clicked, a list when its choice changes); SaveData writes them
// all. An edit is enabled while its field is present and the access level is below the
// field's limit; captions and units follow presence alone.
//
// The facet's captions, title and fixed list items are German; the frame shows them in
// the language in force and shows them anew when the language changes.

#include "MachineConfig/Editor/Gui/RCfgEditBaseFrame.h"
#include "MachineConfig/Editor/OvCfgFacetFields.h"

#include <functional>

class QGroupBox;
class QLabel;

class TFrCfgFacet : public TFrEditBaseFrame
{
    Q_OBJECT

public:
    // AsRow lays every field side by side in one line (the rows of a collection).
    explicit TFrCfgFacet(const TCfgFacet &AFacet, QWidget *AOwner = nullptr, bool AsRow = false);

    void UpdateControls() override;
    void ClearData() override;
    void LoadData() override;
    void SaveData() override;

    const TCfgFacet &Facet() const { return FFacet; }
    // The edit of the field with that control name; null when there is none.
    QWidget *Control(const QString &Name) const;
    // The caption label of that field (null without one) and a new text for it: frames
    // that embed a facet may name its rows in their own words.
    QLabel *CaptionLabel(const QString &Name) const;
    // Why a number the user typed cannot be taken ("Durchmesser (D): \"-\" ist keine
    // Zahl."), naming the field; its edit goes to Edit. Empty when every typed value
    // can be taken.
    QString InputRefusal(QWidget **Edit = nullptr) const override;
    // The first refusal of the frames in Root (Root itself included); its edit is
    // brought into view (its page made current) and focused.
    static QString FirstInputRefusal(QWidget *Root);
    // True when every typed value in Root can be taken; else the refusal goes to Show.
    static bool TakesAllInput(QWidget *Root, const std::function<void(const QString &Text)> &Show);
    void SetFieldCaption(const QString &Name, const QString &Caption);

    // The DXF picture chooser (Folder: the configuration DXF folder, Current: the name
    // shown); empty for cancel. Replaceable for tests.
    std::function<QString(const QString &Folder, const QString &Current)> AskDxfFileName;
    // The folder picture names are relative to; empty for the program's DXF folder.
    QString DxfFolder;
    // Runs the chooser of that field as its button does: the chosen name, relative to
    // the DXF folder with backslashes, goes into the edit and to the object at once.
    void PickDxfFile(const QString &Name);

Q_SIGNALS:
    // An edit got the focus: its field index (for the explanation picture).
    void FieldEntered(int FieldIndex);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void changeEvent(QEvent *Event) override;

private:
    struct TRow
    {
        const TCfgFacetField *Field;
        QWidget *Edit;
        QLabel *Caption;
        QLabel *Unit;
        bool OwnCaption = false; // named by the embedding frame (SetFieldCaption)
    };
    // The title, captions and list items in the language in force.
    void ShowTexts();
    void WriteField(const TRow &Row);
    QString ControlText(const TRow &Row) const;
    void ShowText(const TRow &Row, const QString &Text);
    void UpdateUnits();

    const TCfgFacet &FFacet;
    std::vector<TRow> FRows;
    QGroupBox *FGroup = nullptr;
    bool FLoading = false;
};
