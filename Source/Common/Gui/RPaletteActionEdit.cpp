/*
 * Edits the caption, hint and picture name of one bound action and previews the result on a
 * button. SetEditAction binds the action, then LoadData remembers its values and fills the edits;
 * from there typing goes straight into the action, and RestoreData can undo it. The FFilling
 * counter tells the frame's own filling from the user's typing. Picture names are shown relative
 * to the default bitmap folder and resolved against it, so that folder has to be set before
 * LoadData.
 */
#include "Common/Gui/RPaletteActionEdit.h"

#include "Common/EkCommon.h"
#include "Common/Gui/EkChooseFile.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/OvActionTypes.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QToolButton>

namespace
{

// The dialog opens over the frame's window, as every file dialog of the program does.
bool PaletteActionEditAskFile(QWidget *Parent, const QString &Title, const QString &Filter,
    const QString &DefaultExt, const QString &Folder, QString &FileName)
{
    QFileDialog dialog(Parent, Title, Folder, Filter);
    dialog.setDefaultSuffix(DefaultExt);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.selectFile(FileName);
    // An empty result means the user cancelled; FileName then keeps the proposed name.
    const QString chosen = RunSizedFileDialog(dialog);
    if (chosen.isEmpty())
        return false;
    FileName = chosen;
    return true;
}

} // namespace

TFrPaletteActionEdit::TFrPaletteActionEdit(QWidget *parent)
    : TEkFrame(parent)
    , AskPictureFile([this](const QString &Title, const QString &Filter, const QString &DefaultExt,
                         const QString &Folder, QString &FileName) {
        return PaletteActionEditAskFile(this, Title, Filter, DefaultExt, Folder, FileName);
    })
    , FEditCaption(new QLineEdit(this))
    , FEditHint(new QLineEdit(this))
    , FEditImage(new QLineEdit(this))
    , FBtnBrowse(new QToolButton(this))
    , FBtnPreview(new QToolButton(this))
{
    setObjectName(QStringLiteral("FrPaletteActionEdit"));
    FEditCaption->setObjectName(QStringLiteral("EditCaption"));
    // The limit holds for text set by code as well as for typing.
    FEditCaption->setMaxLength(40);
    FEditHint->setObjectName(QStringLiteral("EditHint"));
    FEditImage->setObjectName(QStringLiteral("EditImage"));
    FBtnBrowse->setObjectName(QStringLiteral("BtnBrowse"));
    FBtnBrowse->setText(QStringLiteral("..."));
    FBtnPreview->setObjectName(QStringLiteral("BtnPreview"));
    FBtnPreview->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    FBtnPreview->setMinimumSize(64, 56);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto addRow = [&](int Row, const QString &Caption, QWidget *Edit) {
        auto *label = new QLabel(Caption, this);
        label->setBuddy(Edit);
        grid->addWidget(label, Row, 0);
        grid->addWidget(Edit, Row, 1);
    };
    addRow(0, tr("Text:"), FEditCaption);
    addRow(1, tr("Hinweis:"), FEditHint);
    addRow(2, tr("Bild:"), FEditImage);
    grid->addWidget(FBtnBrowse, 2, 2);
    // The preview spans all three rows in the last column; the browse button takes only the
    // picture row.
    grid->addWidget(FBtnPreview, 0, 3, 3, 1);
    grid->setColumnStretch(1, 1);

    // textChanged is emitted for setText and clear as well as for typing, which is why the
    // handlers check FFilling.
    connect(FEditCaption, &QLineEdit::textChanged, this, &TFrPaletteActionEdit::CaptionEdited);
    connect(FEditHint, &QLineEdit::textChanged, this, &TFrPaletteActionEdit::HintEdited);
    connect(FEditImage, &QLineEdit::textChanged, this, &TFrPaletteActionEdit::ImageEdited);
    connect(FBtnBrowse, &QToolButton::clicked, this, &TFrPaletteActionEdit::BrowseClicked);
    connect(FBtnPreview, &QToolButton::clicked, this, &TFrPaletteActionEdit::UpdatePreview);
    VisualStyleChanged();
}

TFrPaletteActionEdit::~TFrPaletteActionEdit() = default;

// Binding alone fills nothing: LoadData has to follow. The pointer turns null when the action is
// destroyed, and the edits then stop writing.
void TFrPaletteActionEdit::SetEditAction(TEditableAction *Value)
{
    FEditAction = Value;
}

// The caller passes its own line, so that a failed assertion names the method that lacked the
// action and not this helper.
void TFrPaletteActionEdit::RequireAction(int Line) const
{
    if (FEditAction.isNull())
        EkAssertionFailed(__FILE__, Line);
}

void TFrPaletteActionEdit::LoadData()
{
    RequireAction(__LINE__);
    // The values are kept as the action holds them, the picture name included, before it is made
    // relative for the edit.
    FSaveCaption = FEditAction->text();
    FSaveHint = FEditAction->Hint();
    FSaveImageFile = FEditAction->ImageFile();
    ++FFilling;
    FEditCaption->setText(FSaveCaption);
    FEditHint->setText(FSaveHint);
    FEditImage->setText(MakeRelativePath(FSaveImageFile, FDefaultBmpFolder));
    --FFilling;
    // Called directly because setText emits nothing when the text is the same, for example when
    // the edit was empty and stays empty.
    LoadPreviewPicture(FEditImage->text());
    UpdatePreview();
}

void TFrPaletteActionEdit::SaveData()
{
    RequireAction(__LINE__);
    FEditAction->setText(FEditCaption->text());
    FEditAction->SetHint(FEditHint->text());
    // The name goes in as it stands in the edit; trimming and the bmp extension are applied only
    // for the preview.
    FEditAction->SetImageFile(FEditImage->text());
}

void TFrPaletteActionEdit::RestoreData()
{
    // Only the action is put back. The edits keep their text until UpdatePreview or LoadData runs.
    RequireAction(__LINE__);
    FEditAction->setText(FSaveCaption);
    FEditAction->SetHint(FSaveHint);
    FEditAction->SetImageFile(FSaveImageFile);
}

void TFrPaletteActionEdit::ClearData()
{
    RequireAction(__LINE__);
    // With the counter raised the clearing does not reach the action, which keeps its values.
    ++FFilling;
    FEditCaption->clear();
    FEditHint->clear();
    FEditImage->clear();
    --FFilling;
    LoadPreviewPicture(QString());
}

void TFrPaletteActionEdit::CaptionEdited(const QString &Text)
{
    if (FFilling > 0 || FEditAction.isNull())
        return;
    FEditAction->setText(Text);
    UpdatePreview();
}

void TFrPaletteActionEdit::HintEdited(const QString &Text)
{
    if (FFilling > 0 || FEditAction.isNull())
        return;
    FEditAction->SetHint(Text);
    UpdatePreview();
}

void TFrPaletteActionEdit::ImageEdited(const QString &Text)
{
    // Comes before the check, so the preview picture follows the text while the frame fills itself
    // and also when no action is bound.
    LoadPreviewPicture(Text);
    if (FFilling > 0 || FEditAction.isNull())
        return;
    FEditAction->SetImageFile(Text);
}

void TFrPaletteActionEdit::LoadPreviewPicture(const QString &Text)
{
    // Cleared first, so that a name without a file leaves no old preview names behind.
    FPreviewFile.clear();
    FPreviewHotFile.clear();
    // Blank text must stay an empty name; resolved against the folder it would no longer count as
    // none.
    const QString name = Text.trimmed().isEmpty()
        ? QString()
        : AbsolutePath(FDefaultBmpFolder, ForceDefaultExt(Text.trimmed(), QStringLiteral("bmp")));
    // Half-typed names come through here at each keystroke, so a missing file is normal and just
    // empties the icon.
    if (name.isEmpty() || !QFileInfo(name).isFile()) {
        FBtnPreview->setIcon(QIcon());
        return;
    }
    FPreviewFile = name;
    const QString hot = GetHotImageFileName(name);
    // Without a hot file the normal picture serves for both states, and PreviewHotFile then equals
    // PreviewFile.
    FPreviewHotFile = QFileInfo(hot).isFile() ? hot : name;
    QIcon icon;
    icon.addPixmap(QPixmap(FPreviewFile), QIcon::Normal);
    icon.addPixmap(QPixmap(FPreviewHotFile), QIcon::Active);
    FBtnPreview->setIcon(icon);
    // A file that cannot be read as a picture gives no sizes; value(0) is then an invalid size and
    // the button keeps its icon size.
    const QSize size = icon.availableSizes().value(0);
    if (size.isValid())
        FBtnPreview->setIconSize(size);
}

void TFrPaletteActionEdit::UpdatePreview()
{
    if (FEditAction.isNull())
        return;
    FBtnPreview->setText(FEditAction->text());
    FBtnPreview->setToolTip(FEditAction->Hint());
    // The texts set below come from the action, so they must not be written back into it.
    ++FFilling;
    // An edit with the focus is left alone, since setting its text would move the cursor under the
    // user's typing.
    if (!FEditCaption->hasFocus() && FEditCaption->text() != FEditAction->text())
        FEditCaption->setText(FEditAction->text());
    if (!FEditHint->hasFocus() && FEditHint->text() != FEditAction->Hint())
        FEditHint->setText(FEditAction->Hint());
    --FFilling;
}

void TFrPaletteActionEdit::BrowseClicked()
{
    // Calling an empty std::function would throw.
    if (!AskPictureFile)
        return;
    const QString current = FEditImage->text().trimmed();
    QString folder = FDefaultBmpFolder;
    // The dialog starts where the current picture lies: with the folder "/pics" and the text
    // "icons/a.bmp" that is "/pics/icons", or "/pics" when no such directory exists.
    if (!current.isEmpty()) {
        const QString absolute = AbsolutePath(FDefaultBmpFolder, current);
        const QString dir = QFileInfo(absolute).path();
        if (QFileInfo(dir).isDir())
            folder = dir;
    }
    QString name = ExtractFileTitle(current);
    if (!AskPictureFile(tr("Bilddatei auswählen"), tr("Bitmaps (*.bmp)"), QStringLiteral("bmp"),
            folder, name))
        return;
    // Setting the text is enough: ImageEdited then loads the preview and writes the name into the
    // action.
    FEditImage->setText(MakeRelativePath(name, FDefaultBmpFolder));
}

void TFrPaletteActionEdit::VisualStyleChanged()
{
    // The frame's controls take the application's style; nothing of their own to paint.
}
