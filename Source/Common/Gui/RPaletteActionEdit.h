#pragma once
// The frame every palette action dialog embeds: caption, hint and picture of an editable
// action, with a preview button that shows the action as the palette will. Changes of the
// caption and hint go into the action at once; the values held when editing began can be
// put back.

#include "Common/Gui/RBaseFrame.h"

#include <QPointer>
#include <functional>

class QLineEdit;
class QToolButton;
#include "Common/OvActionTypes.h"

class TFrPaletteActionEdit : public TEkFrame
{
    Q_OBJECT
public:
    // Asks for a picture file: Title, Filter, default extension, the start folder and the
    // proposed name (without folder and extension); the chosen absolute name goes into
    // FileName. False when the user cancels. Defaults to a file dialog.
    using TAskPictureFile = std::function<bool(const QString &Title, const QString &Filter,
        const QString &DefaultExt, const QString &Folder, QString &FileName)>;

    explicit TFrPaletteActionEdit(QWidget *parent = nullptr);
    ~TFrPaletteActionEdit() override;
    TFrPaletteActionEdit(const TFrPaletteActionEdit &) = delete;
    TFrPaletteActionEdit &operator=(const TFrPaletteActionEdit &) = delete;

    TEditableAction *EditAction() const { return FEditAction; }
    // Binds the action the edits write into (none: the edits only show text).
    void SetEditAction(TEditableAction *Value);
    QString DefaultBmpFolder() const { return FDefaultBmpFolder; }
    void SetDefaultBmpFolder(const QString &Value) { FDefaultBmpFolder = Value; }

    // Each of these needs an action.
    // The action's caption, hint and picture (relative to the picture folder) into the
    // edits; the action's values are kept for RestoreData.
    void LoadData();
    // The three edits into the action.
    void SaveData();
    // The values kept by LoadData back into the action.
    void RestoreData();
    // Empties the edits.
    void ClearData();

    // The preview shows the action's caption and hint; edits without focus follow it.
    void UpdatePreview();

    void VisualStyleChanged() override;

    QLineEdit *EditCaption() const { return FEditCaption; }
    QLineEdit *EditHint() const { return FEditHint; }
    QLineEdit *EditImage() const { return FEditImage; }
    QToolButton *BtnBrowse() const { return FBtnBrowse; }
    QToolButton *BtnPreview() const { return FBtnPreview; }
    // The picture file the preview shows and its highlighted variant (empty: none).
    QString PreviewFile() const { return FPreviewFile; }
    QString PreviewHotFile() const { return FPreviewHotFile; }

    TAskPictureFile AskPictureFile;

private:
    void CaptionEdited(const QString &Text);
    void HintEdited(const QString &Text);
    void ImageEdited(const QString &Text);
    void BrowseClicked();
    void LoadPreviewPicture(const QString &Text);
    void RequireAction(int Line) const;

    QPointer<TEditableAction> FEditAction;
    QString FDefaultBmpFolder;
    QString FSaveCaption;
    QString FSaveHint;
    QString FSaveImageFile;
    QString FPreviewFile;
    QString FPreviewHotFile;
    // Raised while the frame fills its own edits, so that filling writes nothing back.
    int FFilling = 0;
    QLineEdit *FEditCaption;
    QLineEdit *FEditHint;
    QLineEdit *FEditImage;
    QToolButton *FBtnBrowse;
    QToolButton *FBtnPreview;
};
