/*
 * Provides three dialogs that edit palette actions: one creates an item with preset values, one
 * inserts a file, one calls a macro. Each puts a shared frame widget above its own rows and passes
 * the common work to it. LoadData copies the action into the controls, the user changes only the
 * controls or the dialog's own element, and SaveData writes the result back and marks the action
 * as modified. The file and message prompts sit in replaceable callbacks. At the end, a use count
 * decides when the dialogs are registered with the action editor and when they are taken out
 * again.
 */
#include "Editor/FEditPaletteActions.h"

#include "Common/Gui/EkChooseFile.h"

#include "Common/EkCodePage.h"
#include "Common/EkCommon.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/Gui/RPaletteActionEdit.h"
#include "Editor/FItemEditor.h"
#include "Editor/OvPaletteActionTypes.h"
#include "Editor/OvProcedureLister.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "ItemTypes/OvItemBaseTypes.h"
#include "Parser/EkParserBase.h"
#include "Platform/OvModuleStubs.h"
#include "ZelvDoc/Gui/DZelvDocFileDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

QString PaletteFormsPalBmpDir()
{
    return GlbCfgPathes() ? GlbCfgPathes()->FullPalBmpDir() : QString();
}

// The dialog's own rows go above the base dialog's buttons.
QGridLayout *PaletteFormRows(TFormEditActionBase *Form, TFrPaletteActionEdit *Frame)
{
    // The cast is unchecked, so the base dialog's layout has to be a QVBoxLayout. The frame goes
    // to index 0 and the grid to index 1, which pushes whatever the base put there further down.
    auto *box = static_cast<QVBoxLayout *>(Form->layout());
    box->insertWidget(0, Frame);
    auto *rows = new QGridLayout;
    box->insertLayout(1, rows);
    return rows;
}

// Gives null for a null action or one of another class, which is why the dialogs test
// FFrame->EditAction() before they clear the frame.
TEditableAction *PaletteFormAction(QAction *Action)
{
    return qobject_cast<TEditableAction *>(Action);
}

} // namespace

// ----- create item ------------------------------------------------------------------------------

TFormEditActionCreate::TFormEditActionCreate(QWidget *parent)
    : TFormEditActionBase(parent)
    , FFrame(new TFrPaletteActionEdit(this))
    , FCbxElement(new QComboBox(this))
    , FChkAutoOK(new QCheckBox(tr("Auto OK"), this))
    , FBtnDefaults(new QPushButton(tr("Vorgabewerte"), this))
{
    setWindowTitle(tr("Element erzeugen"));
    setProperty("HelpContext", 239);
    FFrame->SetDefaultBmpFolder(PaletteFormsPalBmpDir());
    FCbxElement->setObjectName(QStringLiteral("CbxElement"));
    FCbxElement->setEditable(false);
    const TItemRegistry &registry = ItemRegistry();
    // Each entry carries its caption id as item data; later lookups go by that id through
    // findData, not by row or text.
    for (int i = 0; i < registry.CaptionCount(); ++i)
        FCbxElement->addItem(registry.GetCaption(i), registry.GetCaptionId(i));
    QGridLayout *rows = PaletteFormRows(this, FFrame);
    rows->addWidget(new QLabel(tr("Element"), this), 0, 0);
    rows->addWidget(FCbxElement, 0, 1);
    rows->addWidget(FChkAutoOK, 1, 1);
    rows->addWidget(FBtnDefaults, 1, 2);
    // FFilling is above zero while code sets the index, so only a choice by the user swaps the
    // element. Index -1 means no selection and has no id to look up.
    connect(FCbxElement, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (FFilling == 0 && Index >= 0)
            ChooseElementType(FCbxElement->itemData(Index).toInt());
    });
    connect(FBtnDefaults, &QPushButton::clicked, this, &TFormEditActionCreate::EditDefaults);
    // Returns true only if the item dialog was accepted. The dialog works directly on the element
    // passed in, so undoing a cancelled edit is left to EditDefaults.
    EditElement = [this](TItemBase *Element) {
        TFormItemEditor dialog(this);
        if (!dialog.SetEditItem(Element))
            return false;
        // Without a primary screen an empty rectangle is passed, which is invalid and makes
        // ItemDialogPos skip its edge test.
        const QScreen *screen = QGuiApplication::primaryScreen();
        dialog.move(ItemDialogPos(frameGeometry(), dialog.frameGeometry().size(),
            screen ? screen->availableGeometry() : QRect()));
        return dialog.exec() == QDialog::Accepted;
    };
    UpdateControls();
}

// Places the item dialog to the right of the owner, tops level, or to its left if it would cross
// the screen's right edge. QRect::right() is the last column inside, hence the +1 and -1. An owner
// at x 700 with width 200 ends at 899, so the dialog starts at 900; with width 300 it would end at
// 1199, and on a screen ending at 1023 it moves to 700 - 300 = 400.
QPoint TFormEditActionCreate::ItemDialogPos(const QRect &Owner, const QSize &Dialog, const QRect &Screen)
{
    QPoint at(Owner.right() + 1, Owner.top());
    if (Screen.isValid() && at.x() + Dialog.width() - 1 > Screen.right())
        at.setX(Owner.left() - Dialog.width());
    return at;
}

TFormEditActionCreate::~TFormEditActionCreate() = default;

void TFormEditActionCreate::AssignEditAction(QAction *Action)
{
    TFormEditActionBase::AssignEditAction(Action);
    FFrame->SetEditAction(PaletteFormAction(Action));
}

// Brings the controls to their empty state and drops the element of the previous action; the new
// action's data comes in only with LoadData.
void TFormEditActionCreate::EditActionChanged()
{
    FElement.reset();
    ++FFilling;
    FCbxElement->setCurrentIndex(-1);
    FChkAutoOK->setChecked(false);
    --FFilling;
    if (FFrame->EditAction())
        FFrame->ClearData();
    UpdateControls();
}

void TFormEditActionCreate::UpdateControls()
{
    // Depends on FElement alone, so each method that replaces the element has to call
    // UpdateControls afterwards.
    FBtnDefaults->setEnabled(FElement != nullptr);
}

void TFormEditActionCreate::LoadData()
{
    auto *action = qobject_cast<TCreateItemAction *>(EditAction());
    EK_ASSERT(action != nullptr);
    FFrame->LoadData();
    FChkAutoOK->setChecked(action->AutoOK());
    // Changes are made to this element and reach the action only when SaveData writes its lines.
    // It may be null, in which case the combo box shows no selection.
    FElement = action->CreateItem();
    ++FFilling;
    FCbxElement->setCurrentIndex(FElement ? FCbxElement->findData(FElement->GetCaptionId()) : -1);
    --FFilling;
    UpdateControls();
}

void TFormEditActionCreate::SaveData()
{
    auto *action = qobject_cast<TCreateItemAction *>(EditAction());
    EK_ASSERT(action != nullptr);
    FFrame->SaveData();
    action->SetAutoOK(FChkAutoOK->isChecked());
    // Without an element the action gets an empty list, which replaces the lines it had.
    action->SetData(FElement ? FElement->SaveToLines() : QStringList());
    action->SetDataModified(true);
}

void TFormEditActionCreate::RestoreData()
{
    FFrame->RestoreData();
}

// Swaps the element for one of another type while carrying over the settings already made.
// Choosing the type that is already there returns at once, so its values stay untouched.
void TFormEditActionCreate::ChooseElementType(int CaptionId)
{
    if (FElement && FElement->GetCaptionId() == CaptionId)
        return;
    QStringList kept;
    const bool had = FElement != nullptr;
    // The old element has to be written out before the reset below destroys it.
    if (had)
        kept = FElement->SaveToLines();
    FElement.reset();
    FElement = ItemRegistry().Id2Item(CaptionId, nullptr, QString());
    // The filter is a negative lookahead anchored at the line start, ignoring case: "classname=A"
    // and "ItemType=2" are dropped, while "ClassNames=A" stays because the equals sign must follow
    // the key directly. With no earlier element there is nothing to carry over, and the new one
    // keeps its own initial values.
    if (FElement && had) {
        // The type keys of the old element must not turn the new one back.
        kept = kept.filter(QRegularExpression(QStringLiteral("^(?!(ClassName|ItemType)=)"),
            QRegularExpression::CaseInsensitiveOption));
        FElement->LoadFromLines(kept);
    }
    ++FFilling;
    // If the registry gave no element for the id, the selection is cleared so that the combo box
    // does not name a type that FElement lacks.
    FCbxElement->setCurrentIndex(FElement ? FCbxElement->findData(CaptionId) : -1);
    --FFilling;
    UpdateControls();
}

void TFormEditActionCreate::EditDefaults()
{
    if (!FElement || !EditElement)
        return;
    // Snapshot for a cancel: the editor changes FElement in place, so the old state is read back
    // from these lines.
    const QStringList before = FElement->SaveToLines();
    if (!EditElement(FElement.get()))
        FElement->LoadFromLines(before);
    // The item dialog lets go of the element; the element stays with this dialog.
    FElement->RemoveIt();
}

// ----- insert file ------------------------------------------------------------------------------

TFormEditActionInsert::TFormEditActionInsert(QWidget *parent)
    : TFormEditActionBase(parent)
    , FFrame(new TFrPaletteActionEdit(this))
    , FEditFileName(new QLineEdit(this))
    , FBtnBrowse(new QToolButton(this))
    , FChkGroup(new QCheckBox(tr("Gruppieren"), this))
{
    setWindowTitle(tr("Datei einfügen"));
    setProperty("HelpContext", 238);
    FFrame->SetDefaultBmpFolder(PaletteFormsPalBmpDir());
    FEditFileName->setObjectName(QStringLiteral("EditFileName"));
    FBtnBrowse->setText(QStringLiteral("..."));
    QGridLayout *rows = PaletteFormRows(this, FFrame);
    rows->addWidget(new QLabel(tr("Dateiname:"), this), 0, 0);
    rows->addWidget(FEditFileName, 0, 1);
    rows->addWidget(FBtnBrowse, 0, 2);
    rows->addWidget(FChkGroup, 1, 1);
    // FileName goes in as the suggestion and is replaced by the choice. The document dialogs are
    // used where they exist, otherwise a general file chooser in which an empty result means
    // cancel.
    AskInsertFile = [this](QString &FileName) {
        if (dmZelvDocFileDialogs)
            return dmZelvDocFileDialogs->InsertZelvDoc(FileName);
        const QString chosen = ChooseFileToOpen(this, windowTitle(), FileName);
        if (chosen.isEmpty())
            return false;
        FileName = chosen;
        return true;
    };
    connect(FBtnBrowse, &QToolButton::clicked, this, [this] {
        // The field holds a name relative to the group folder. It is made absolute for the prompt
        // and relative again afterwards, with the same base both times; a cancel leaves the field
        // as it was.
        const QString groups = GlbCfgPathes() ? GlbCfgPathes()->FullGroupDir() : QString();
        QString name = AbsolutePath(groups, FEditFileName->text());
        if (AskInsertFile && AskInsertFile(name))
            FEditFileName->setText(MakeRelativePath(name, groups));
    });
}

void TFormEditActionInsert::AssignEditAction(QAction *Action)
{
    TFormEditActionBase::AssignEditAction(Action);
    FFrame->SetEditAction(PaletteFormAction(Action));
}

void TFormEditActionInsert::EditActionChanged()
{
    FEditFileName->clear();
    FChkGroup->setChecked(false);
    if (FFrame->EditAction())
        FFrame->ClearData();
}

void TFormEditActionInsert::LoadData()
{
    auto *action = qobject_cast<TInsertFileAction *>(EditAction());
    EK_ASSERT(action != nullptr);
    FFrame->LoadData();
    FEditFileName->setText(action->FileName());
    FChkGroup->setChecked(action->Group());
}

void TFormEditActionInsert::SaveData()
{
    auto *action = qobject_cast<TInsertFileAction *>(EditAction());
    EK_ASSERT(action != nullptr);
    FFrame->SaveData();
    // The name is stored just as it stands in the field; whether the file exists is not checked
    // here.
    action->SetFileName(FEditFileName->text());
    action->SetGroup(FChkGroup->isChecked());
    action->SetDataModified(true);
}

void TFormEditActionInsert::RestoreData()
{
    FFrame->RestoreData();
}

// ----- call macro -------------------------------------------------------------------------------

TFormEditActionMacro::TFormEditActionMacro(QWidget *parent)
    : TFormEditActionBase(parent)
    , FFrame(new TFrPaletteActionEdit(this))
    , FEditFileName(new QLineEdit(this))
    , FBtnBrowse(new QToolButton(this))
    , FCbxMakroName(new QComboBox(this))
{
    setWindowTitle(tr("Makro aufrufen"));
    setProperty("HelpContext", 241);
    FFrame->SetDefaultBmpFolder(PaletteFormsPalBmpDir());
    FEditFileName->setObjectName(QStringLiteral("EditFileName"));
    FBtnBrowse->setText(QStringLiteral("..."));
    FCbxMakroName->setObjectName(QStringLiteral("CbxMakroName"));
    FCbxMakroName->setEditable(true);
    QGridLayout *rows = PaletteFormRows(this, FFrame);
    rows->addWidget(new QLabel(tr("Dateiname:"), this), 0, 0);
    rows->addWidget(FEditFileName, 0, 1);
    rows->addWidget(FBtnBrowse, 0, 2);
    rows->addWidget(new QLabel(tr("Makroname:"), this), 1, 0);
    rows->addWidget(FCbxMakroName, 1, 1);
    // Folder is only where the dialog opens. FileName is written on success alone, so the caller
    // must look at the result before using it.
    AskScriptFile = [this](const QString &Folder, QString &FileName) {
        QFileDialog dialog(this, windowTitle(), Folder,
            tr("Scripts (*.pas *.vbs);;Alle Dateien (*)"));
        dialog.setDefaultSuffix(QStringLiteral("pas"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        const QString chosen = RunSizedFileDialog(dialog);
        if (chosen.isEmpty())
            return false;
        FileName = chosen;
        return true;
    };
    ShowError = [this](const QString &Text) { QMessageBox::critical(this, windowTitle(), Text); };
    connect(FBtnBrowse, &QToolButton::clicked, this, &TFormEditActionMacro::Browse);
    // Covers names typed by hand. The signal comes when the edit loses focus or Enter is pressed,
    // not on each keystroke, so half-typed names are not opened.
    connect(FEditFileName, &QLineEdit::editingFinished, this, &TFormEditActionMacro::RebuildMacroList);
}

void TFormEditActionMacro::AssignEditAction(QAction *Action)
{
    TFormEditActionBase::AssignEditAction(Action);
    FFrame->SetEditAction(PaletteFormAction(Action));
}

void TFormEditActionMacro::EditActionChanged()
{
    FEditFileName->clear();
    FCbxMakroName->clear();
    if (FFrame->EditAction())
        FFrame->ClearData();
}

void TFormEditActionMacro::LoadData()
{
    auto *action = qobject_cast<TCallMacroAction *>(EditAction());
    EK_ASSERT(action != nullptr);
    FFrame->LoadData();
    FEditFileName->setText(action->FileName());
    // Set before the rebuild because RebuildMacroList keeps the text it finds in the combo box. If
    // the file cannot be read, it returns early and the action's macro name still shows.
    FCbxMakroName->setEditText(action->MakroName());
    RebuildMacroList();
    FCbxMakroName->setEditText(action->MakroName());
}

void TFormEditActionMacro::SaveData()
{
    auto *action = qobject_cast<TCallMacroAction *>(EditAction());
    EK_ASSERT(action != nullptr);
    FFrame->SaveData();
    action->SetFileName(FEditFileName->text());
    // The combo box is editable, so the saved name may be one that is not in the list.
    action->SetMakroName(FCbxMakroName->currentText());
    action->SetDataModified(true);
}

void TFormEditActionMacro::RestoreData()
{
    FFrame->RestoreData();
}

void TFormEditActionMacro::Browse()
{
    const QString macros = GlbCfgPathes() ? GlbCfgPathes()->FullMacroDir() : QString();
    QString folder = macros;
    // Opens the prompt where the present file lies: for "sub/a.pas" that is the folder "sub" under
    // the macro folder. An empty field starts in the macro folder itself.
    if (!FEditFileName->text().trimmed().isEmpty())
        folder = QFileInfo(AbsolutePath(macros, FEditFileName->text())).path();
    QString name;
    if (!AskScriptFile || !AskScriptFile(folder, name))
        return;
    FEditFileName->setText(MakeRelativePath(name, macros));
    // setText() does not emit editingFinished, so the list has to be rebuilt by hand here.
    RebuildMacroList();
}

// Fills the macro list from the procedures found in the chosen script. An empty file name stands
// for the global functions file; if that gives no name either, the list stays as it is.
void TFormEditActionMacro::RebuildMacroList()
{
    TGlbCfgPathes *pathes = GlbCfgPathes();
    const QString typed = FEditFileName->text().trimmed();
    const QString file = typed.isEmpty()
        ? (pathes ? pathes->FullGlobalFunctionsName() : QString())
        : AbsolutePath(pathes ? pathes->FullMacroDir() : QString(), typed);
    if (file.isEmpty())
        return;
    // Declared outside the try block and filled completely before the combo box is touched, so a
    // failure cannot leave a half-built list. An unreadable file is thrown as an Exception to
    // share the handler with errors raised while listing.
    QStringList names;
    try {
        QFile input(file);
        if (!input.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Datei %1 kann nicht gelesen werden: %2")
                                .arg(file, input.errorString()));
        TProcedureLister lister;
        names = lister.List(DecodeAnsiText(input.readAll()));
    } catch (const Exception &e) {
        // The names of the last readable file stay.
        if (ShowError)
            ShowError(e.Message());
        return;
    }
    // clear() also empties the edit text, and adding items to an empty combo box selects the
    // first. With "Foo" typed and a list of "A" and "B", the field would turn to "A" unless the
    // text were saved here and put back.
    const QString current = FCbxMakroName->currentText();
    FCbxMakroName->clear();
    FCbxMakroName->addItems(names);
    FCbxMakroName->setEditText(current);
}

namespace
{

// The editor palettes that need the dialogs now.
int &PaletteFormUsers()
{
    // Returned by reference so that registering and unregistering change the same count.
    static int users = 0;
    return users;
}

// Pairs of form class and action class. Row i belongs to factories[i] in
// RegisterPaletteActionForms, so both tables must keep the same order and length.
const char *const PaletteFormNames[][2] = { { "TFormEditActionCreate", "TCreateItemAction" },
    { "TFormEditActionInsert", "TInsertFileAction" }, { "TFormEditActionMacro", "TCallMacroAction" } };

} // namespace

// Counterpart of RegisterPaletteActionForms, to be called once per registration. Going from 2
// users to 1 only lowers the count; going from 1 to 0 takes the forms out. A call at 0 is ignored,
// so the count never turns negative.
void UnregisterPaletteActionForms()
{
    int &users = PaletteFormUsers();
    if (users == 0 || --users > 0)
        return;
    for (const auto &entry : PaletteFormNames)
        UnregisterEditActionForm(QString::fromLatin1(entry[0]), QString::fromLatin1(entry[1]));
}

// The count is tested before it is raised: the first caller sees 0 and registers, the next sees 1
// and is merely counted. Once the last user has gone, the next call registers everything again.
void RegisterPaletteActionForms()
{
    if (PaletteFormUsers()++ > 0)
        return;
    // The lambdas capture nothing and only create a dialog for the given parent, so no form exists
    // until a factory is called.
    const TEditActionFormFactory factories[] = {
        [](QWidget *parent) { return new TFormEditActionCreate(parent); },
        [](QWidget *parent) { return new TFormEditActionInsert(parent); },
        [](QWidget *parent) { return new TFormEditActionMacro(parent); },
    };
    for (size_t i = 0; i < std::size(factories); ++i)
        RegisterEditActionForm(QString::fromLatin1(PaletteFormNames[i][0]), factories[i],
            QString::fromLatin1(PaletteFormNames[i][1]));
    InstallEditActionHandler();
}
