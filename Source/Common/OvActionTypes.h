#pragma once
// Actions of the palettes and tool lists: an action that carries a picture file name,
// and an editable action whose data an edit form changes.

#include <QAction>
#include <functional>

class TImageFileAction : public QAction
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ text WRITE setText)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_CLASSINFO("EkDefault:ImageIndex", "-1")
    Q_PROPERTY(QString ImageFile READ ImageFile WRITE SetImageFile)

public:
    using TImageFileChanged = std::function<void(TImageFileAction *Sender)>;

    explicit TImageFileAction(QObject *parent = nullptr);

    // The hint as set (QAction's tool tip falls back to the caption).
    QString Hint() const { return FHint; }
    void SetHint(const QString &Value)
    {
        FHint = Value;
        setToolTip(Value);
    }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value) { FImageIndex = Value; }
    QString ImageFile() const { return FImageFile; }
    // A different file name is stored and OnImageFileChanged fires.
    void SetImageFile(const QString &Value);
    // The handler is stored and fired at once, so a new listener loads the picture.
    void SetOnImageFileChanged(TImageFileChanged Value);

    // Copies the action's state; an image-file action also takes the file name.
    virtual void Assign(const QAction &Source);

    // An action that runs on an object (a palette's action target, such as the editor
    // module) answers true for the objects it can run on and does its work on them in
    // ExecuteTarget. This base runs on no target.
    virtual bool HandlesTarget(QObject *Target) const
    {
        Q_UNUSED(Target);
        return false;
    }
    virtual void ExecuteTarget(QObject *Target) { Q_UNUSED(Target); }

private:
    void CheckCaption();

    QString FHint;
    int FImageIndex = -1;
    QString FImageFile;
    TImageFileChanged FOnImageFileChanged;
};

class TEditableAction : public TImageFileAction
{
    Q_OBJECT
    Q_PROPERTY(bool AutoCheck READ isCheckable WRITE setCheckable)
    Q_CLASSINFO("EkDefault:AutoCheck", "False")
    Q_PROPERTY(bool Checked READ isChecked WRITE setChecked)
    Q_CLASSINFO("EkDefault:Checked", "False")
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_CLASSINFO("EkDefault:Enabled", "True")
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_CLASSINFO("EkDefault:GroupIndex", "0")
    Q_PROPERTY(QString HelpKeyword READ HelpKeyword WRITE SetHelpKeyword)
    Q_PROPERTY(bool Visible READ isVisible WRITE setVisible)
    Q_CLASSINFO("EkDefault:Visible", "True")
    Q_PROPERTY(bool DataModified READ DataModified WRITE SetDataModified)
    Q_CLASSINFO("EkDefault:DataModified", "False")

public:
    explicit TEditableAction(QObject *parent = nullptr);

    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value) { FGroupIndex = Value; }
    QString HelpKeyword() const { return FHelpKeyword; }
    void SetHelpKeyword(const QString &Value) { FHelpKeyword = Value; }
    bool DataModified() const { return FDataModified; }
    // A different value is stored and the controls showing the action refresh.
    void SetDataModified(bool Value);

    // Hands the action to EditActionHandler; false without one.
    virtual bool EditData(int ScreenX, int ScreenY);

private:
    int FGroupIndex = 0;
    QString FHelpKeyword;
    bool FDataModified = false;
};

// Installed by the edit-action forms.
using TEditActionHandler = std::function<bool(TEditableAction *Action, int ScreenX, int ScreenY)>;
extern TEditActionHandler EditActionHandler;

// The highlighted variant of a picture: the same name in the subfolder "HOT".
QString GetHotImageFileName(const QString &FileName);
