#pragma once
// The base of every configuration edit frame, the frame that fans its work out to
// sub-frames, and the registry that finds the frame class for a configuration object.
//
// A container drives a frame in this order: create it (with its class's invokable
// constructor taking the owner widget), InitFrame, place it, SetData, LoadData, then
// SaveData when the user confirms or ClearData when the object goes.

#include "MachineConfig/Types/OvCfgBaseTypes.h"

#include "Common/Gui/RBaseFrame.h"

#include <QList>
#include <QUuid>
#include <functional>
#include <map>

class TFrEditBaseFrame : public TEkFrame,
                         public virtual IConfigModeManager,
                         public virtual INotifyDeletion
{
    Q_OBJECT

public:
    // Asked to resize the frame's container; -1 keeps a dimension.
    using TFrameAdjustEvent = std::function<void(TFrEditBaseFrame *Sender, int NewWidth, int NewHeight)>;

    Q_INVOKABLE explicit TFrEditBaseFrame(QWidget *AOwner = nullptr);
    ~TFrEditBaseFrame() override;

    IInterface *Data() const { return FData; }
    // Binds the frame (nothing for the same object): deregisters from the old object's
    // notifier, registers with the new one, then DataChanged and UpdateControls.
    void SetData(IInterface *Value);
    // The current user access level; smaller numbers grant more.
    int AccessLevel() const;
    bool ConfigMode() const { return FConfigMode; }
    void SetConfigMode(bool Value) { RequestConfigModeChange(Value); }

    TFrameAdjustEvent OnFrameAdjust;
    void AdjustFrameSize(int NewWidth, int NewHeight);

    virtual void DataChanged() { }
    virtual void UpdateControls() { }
    // The context help number of what the frame shows now (its page's where it has
    // pages); 0 for none.
    virtual int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int Value) { FHelpContext = Value; }
    virtual void InitFrame() { }
    virtual void ClearData() { }
    virtual void LoadData() { }
    virtual void SaveData() { }
    // Why a value the user typed cannot be taken, naming the field ("Drehzahl: ...");
    // its edit goes to Edit. Empty when every typed value can be taken (the default).
    virtual QString InputRefusal(QWidget **Edit = nullptr) const
    {
        Q_UNUSED(Edit);
        return {};
    }

    // The mode is stored, then every owned component with a manager is told.
    void ChangeConfigMode(bool Value) override;
    // Goes to the parent when it manages the mode, else changes it here.
    void RequestConfigModeChange(bool Value) override;

    // Unbinds the frame when its object goes.
    void Deleted(IInterface *Sender) override;

    void VisualStyleChanged() override;

    // The picture dialog, when the program installed one.
    static bool CanShowImageData(IInterface *AData);
    static std::function<bool(IInterface *AData)> &ShowImageDataHook();

private:
    IInterface *FData = nullptr;
    bool FConfigMode = false;
    int FHelpContext = 0;
};

class TFrEditMultiFrame : public TFrEditBaseFrame
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFrEditMultiFrame(QWidget *AOwner = nullptr);
    ~TFrEditMultiFrame() override;

    const QList<TFrEditBaseFrame *> &SubFrames() const { return FSubFrames; }
    virtual void AddSubFrame(TFrEditBaseFrame *Frame);

    // Initialises every frame it owns (in owner order) as a sub-frame.
    void InitFrame() override;
    void DataChanged() override;
    void ClearData() override;
    void LoadData() override;
    void SaveData() override;

private:
    void SubFrameGone(QObject *Frame);
    QList<TFrEditBaseFrame *> FSubFrames;
};

// A line edit of Frame counts as open while it holds text the user typed and has not
// yet finished (left or confirmed); finishing it clears the mark after its own write.
void TrackOpenEdits(QWidget *Frame);
// A paged frame that shows every page with the object's current values reloads them on
// a change of page. Open edits (see TrackOpenEdits) are finished first, as leaving them
// would, so the reload cannot drop what the user typed.
void ReloadFrameAfterPageChange(TFrEditBaseFrame *Frame);

// A frame class: the meta-object of a TFrEditBaseFrame descendant with an invokable
// constructor (QWidget *owner).
using TEditFrameClass = const QMetaObject *;

// Makes a frame of the class with Owner; null for a null class.
TFrEditBaseFrame *CreateEditFrame(TEditFrameClass Class, QWidget *Owner);

// Frame classes by key: a configuration class name, an interface GUID in braces with
// upper-case digits, or an edit class name; keys compare exactly.
class TEditFrameClassList
{
public:
    // A second registration of a key fails: "<Frame>: <Key> bereits registriert".
    void RegisterEditFrameClass(const QString &AName, TEditFrameClass Value);
    void RegisterEditFrameClass(const QMetaObject *ADataClass, TEditFrameClass Value);
    void RegisterEditFrameClass(const QUuid &AGUID, TEditFrameClass Value);

    TEditFrameClass FindEditFrameClass(const QString &AName) const;
    // By the edit class name the object reports; null without IEditClassName.
    TEditFrameClass FindEditFrameClass(IInterface *IData) const;
    TEditFrameClass FindEditFrameClass(const QUuid &AGUID) const;

    // Removes the key only when it maps to Value: "<Frame>: <Key> nicht registriert".
    void UnregisterEditFrameClass(const QString &AName, TEditFrameClass Value);
    void UnregisterEditFrameClass(const QMetaObject *ADataClass, TEditFrameClass Value);
    // Removes every key that maps to Value.
    void UnregisterEditFrameClass(TEditFrameClass Value);

    int Count() const { return static_cast<int>(FClasses.size()); }
    static QString GuidKey(const QUuid &AGUID);

private:
    std::map<QString, TEditFrameClass> FClasses;
};

// The program's one frame registry.
TEditFrameClassList &EditFrameClassList();

// The key of the tool user data view.
inline const QUuid cIToolUserDataGuid{ QStringLiteral("{7CDDFDBF-F9EB-42FB-A0AF-91B95407FB2A}") };
