#pragma once
// The edit dialogs of the editor palette's three buttons: create an item ("Element
// erzeugen"), insert a file ("Datei einfügen") and call a macro ("Makro aufrufen").
// Each embeds the palette action edit frame for caption, hint and picture.

#include "Common/Gui/FEditActionBase.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class TFrPaletteActionEdit;
class TItemBase;

class TFormEditActionCreate : public TFormEditActionBase
{
    Q_OBJECT
public:
    explicit TFormEditActionCreate(QWidget *parent = nullptr);
    ~TFormEditActionCreate() override;

    TFrPaletteActionEdit *Frame() const { return FFrame; }
    QComboBox *CbxElement() const { return FCbxElement; }
    QCheckBox *ChkAutoOK() const { return FChkAutoOK; }
    QPushButton *BtnDefaults() const { return FBtnDefaults; }
    TItemBase *Element() const { return FElement.get(); }

    // Shows the element in the modal item dialog; true for OK. By default the item
    // dialog beside this one (ItemDialogPos); tests answer in its place.
    std::function<bool(TItemBase *Element)> EditElement;

    // Where the item dialog goes: at the right edge of the action dialog, or left of it
    // when it would leave the screen there; at the same top.
    static QPoint ItemDialogPos(const QRect &Owner, const QSize &Dialog, const QRect &Screen);

    // Makes an element of the chosen type; values under keys both types share carry over.
    void ChooseElementType(int CaptionId);

protected:
    void LoadData() override;
    void SaveData() override;
    void RestoreData() override;
    void AssignEditAction(QAction *Action) override;
    void EditActionChanged() override;

private:
    void EditDefaults();
    void UpdateControls();

    TFrPaletteActionEdit *FFrame;
    QComboBox *FCbxElement;
    QCheckBox *FChkAutoOK;
    QPushButton *FBtnDefaults;
    std::unique_ptr<TItemBase> FElement;
    int FFilling = 0;
};

class TFormEditActionInsert : public TFormEditActionBase
{
    Q_OBJECT
public:
    explicit TFormEditActionInsert(QWidget *parent = nullptr);

    TFrPaletteActionEdit *Frame() const { return FFrame; }
    QLineEdit *EditFileName() const { return FEditFileName; }
    QCheckBox *ChkGroup() const { return FChkGroup; }
    QToolButton *BtnBrowse() const { return FBtnBrowse; }

    // The chosen file (absolute); false when cancelled. By default the document file
    // dialogs' insert dialog, a plain file dialog where the program has none.
    std::function<bool(QString &FileName)> AskInsertFile;

protected:
    void LoadData() override;
    void SaveData() override;
    void RestoreData() override;
    void AssignEditAction(QAction *Action) override;
    void EditActionChanged() override;

private:
    TFrPaletteActionEdit *FFrame;
    QLineEdit *FEditFileName;
    QToolButton *FBtnBrowse;
    QCheckBox *FChkGroup;
};

class TFormEditActionMacro : public TFormEditActionBase
{
    Q_OBJECT
public:
    explicit TFormEditActionMacro(QWidget *parent = nullptr);

    TFrPaletteActionEdit *Frame() const { return FFrame; }
    QLineEdit *EditFileName() const { return FEditFileName; }
    QComboBox *CbxMakroName() const { return FCbxMakroName; }
    QToolButton *BtnBrowse() const { return FBtnBrowse; }

    // Rebuilds the macro names from the file (relative to the macro folder; empty: the
    // global functions file). A file that cannot be read or parsed keeps the old names
    // and is told through ShowError.
    void RebuildMacroList();

    // A script file to open, starting in Folder; false when cancelled.
    std::function<bool(const QString &Folder, QString &FileName)> AskScriptFile;
    std::function<void(const QString &Text)> ShowError;

protected:
    void LoadData() override;
    void SaveData() override;
    void RestoreData() override;
    void AssignEditAction(QAction *Action) override;
    void EditActionChanged() override;

private:
    void Browse();

    TFrPaletteActionEdit *FFrame;
    QLineEdit *FEditFileName;
    QToolButton *FBtnBrowse;
    QComboBox *FCbxMakroName;
};

// The three dialogs are registered for their button classes while an editor palette
// exists: each palette registers them when it is made and unregisters them when it goes,
// and the last one takes them out of the registry. Registering also makes the edit
// dialogs the edit hook of palette buttons.
void RegisterPaletteActionForms();
void UnregisterPaletteActionForms();
