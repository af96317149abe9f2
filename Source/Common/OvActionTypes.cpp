/*
 * Holds picture and edit data on top of QAction and tells interested parties when these change. A
 * picture change goes to one handler, a modified flag goes out through QAction's changed signal,
 * and editing is handed to the global EditActionHandler.
 */
#include "Common/OvActionTypes.h"

TEditActionHandler EditActionHandler;

TImageFileAction::TImageFileAction(QObject *parent)
    : QAction(parent)
{
    connect(this, &QAction::changed, this, &TImageFileAction::CheckCaption);
}

// Setting the caption emits changed and enters this slot again; the caption is empty by then,
// which ends the chain.
void TImageFileAction::CheckCaption()
{
    // An action never shows its component name as caption.
    if (!text().isEmpty() && text() == objectName())
        setText(QString());
}

void TImageFileAction::SetImageFile(const QString &Value)
{
    if (Value == FImageFile)
        return;
    FImageFile = Value;
    if (FOnImageFileChanged)
        FOnImageFileChanged(this);
}

void TImageFileAction::SetOnImageFileChanged(TImageFileChanged Value)
{
    FOnImageFileChanged = std::move(Value);
    if (FOnImageFileChanged)
        FOnImageFileChanged(this);
}

void TImageFileAction::Assign(const QAction &Source)
{
    setText(Source.text());
    // This tool tip may be only the caption standing in for a hint, so the true hint of an
    // image-file action replaces it below.
    SetHint(Source.toolTip());
    setEnabled(Source.isEnabled());
    setCheckable(Source.isCheckable());
    setChecked(Source.isChecked());
    setVisible(Source.isVisible());
    setShortcut(Source.shortcut());
    if (const auto *image = qobject_cast<const TImageFileAction *>(&Source)) {
        SetHint(image->Hint());
        SetImageIndex(image->ImageIndex());
        SetImageFile(image->ImageFile());
    }
}

TEditableAction::TEditableAction(QObject *parent)
    : TImageFileAction(parent)
{
}

void TEditableAction::SetDataModified(bool Value)
{
    if (Value == FDataModified)
        return;
    FDataModified = Value;
    Q_EMIT changed();
}

bool TEditableAction::EditData(int ScreenX, int ScreenY)
{
    return EditActionHandler ? EditActionHandler(this, ScreenX, ScreenY) : false;
}

// The separator found is used again: "pics/a.bmp" gives "pics/HOT/a.bmp", and "a.bmp" gives
// "HOT/a.bmp".
QString GetHotImageFileName(const QString &FileName)
{
    const qsizetype slash
        = std::max(FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QLatin1Char('\\')));
    if (slash < 0)
        return QStringLiteral("HOT/") + FileName;
    return FileName.left(slash + 1) + QStringLiteral("HOT") + FileName[slash]
        + FileName.mid(slash + 1);
}
