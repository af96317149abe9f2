/*
 * Binds edit frames to configuration objects, passes each working step on to sub-frames and finds
 * frame classes by text key. SetData registers the frame for the deletion notice of its object,
 * and Deleted unbinds it when that notice comes. A multi frame collects its sub-frames in
 * InitFrame, which has to run before SetData or they miss the binding. Names, data classes and
 * GUIDs all become string keys of one map. Before a page reloads its values, line edits still
 * marked as modified are finished.
 */
#include "MachineConfig/Editor/Gui/RCfgEditBaseFrame.h"

#include "Common/EkNotifyBaseTypes.h"
#include "Common/OvAccess.h"

#include <QLineEdit>
#include <QMetaObject>

TFrEditBaseFrame::TFrEditBaseFrame(QWidget *AOwner)
    : TEkFrame(AOwner)
{
}

TFrEditBaseFrame::~TFrEditBaseFrame()
{
    // Unbinding must not reach overrides of a descendant that is already gone.
    if (FData)
        SetNotifyRegistration(FData, this, false);
    FData = nullptr;
}

void TFrEditBaseFrame::SetData(IInterface *Value)
{
    if (Value == FData)
        return;
    if (FData)
        SetNotifyRegistration(FData, this, false);
    FData = Value;
    if (FData)
        SetNotifyRegistration(FData, this, true);
    // Data() and the registration are already switched here, so overrides see the new object, or
    // null after unbinding. Values are not loaded by this; LoadData is a separate call.
    DataChanged();
    UpdateControls();
}

int TFrEditBaseFrame::AccessLevel() const
{
    return Access().AccessLevel();
}

void TFrEditBaseFrame::AdjustFrameSize(int NewWidth, int NewHeight)
{
    if (OnFrameAdjust) {
        OnFrameAdjust(this, NewWidth, NewHeight);
        return;
    }
    // Zero keeps a dimension just as -1 does: (-1, 300) on a frame 400 wide gives 400 by 300.
    resize(NewWidth > 0 ? NewWidth : width(), NewHeight > 0 ? NewHeight : height());
}

void TFrEditBaseFrame::ChangeConfigMode(bool Value)
{
    FConfigMode = Value;
    // Only direct children are asked; a child edit frame hands the mode on to its own children in
    // turn.
    for (QObject *child : children())
        if (auto *manager = dynamic_cast<IConfigModeManager *>(child))
            manager->ChangeConfigMode(Value);
}

void TFrEditBaseFrame::RequestConfigModeChange(bool Value)
{
    // Between nested edit frames the request climbs to the outermost one, which then spreads the
    // mode downwards, so siblings change together.
    if (auto *manager = dynamic_cast<IConfigModeManager *>(parentWidget())) {
        manager->RequestConfigModeChange(Value);
        return;
    }
    ChangeConfigMode(Value);
}

void TFrEditBaseFrame::Deleted(IInterface *Sender)
{
    // Unbinding through SetData also runs DataChanged, which is how the sub-frames of a multi
    // frame let go of the object too.
    if (SameObject(Sender, FData))
        SetData(nullptr);
}

void TFrEditBaseFrame::VisualStyleChanged()
{
    TEkFrame::VisualStyleChanged();
}

std::function<bool(IInterface *)> &TFrEditBaseFrame::ShowImageDataHook()
{
    // Made on first use, so it can be assigned during static initialisation in any order. It stays
    // empty until something is assigned.
    static std::function<bool(IInterface *)> hook;
    return hook;
}

bool TFrEditBaseFrame::CanShowImageData(IInterface *AData)
{
    return ShowImageDataHook() && (Supports<IImageDataList>(AData) || Supports<IImageData>(AData));
}

TFrEditMultiFrame::TFrEditMultiFrame(QWidget *AOwner)
    : TFrEditBaseFrame(AOwner)
{
}

// Child frames are deleted by the QWidget destructor, when FSubFrames is already gone. Without the
// disconnect their destroyed signal would still run SubFrameGone on that list.
TFrEditMultiFrame::~TFrEditMultiFrame()
{
    // The sub-frames are owned by whoever made them; this list only refers to them.
    for (TFrEditBaseFrame *frame : FSubFrames)
        disconnect(frame, nullptr, this, nullptr);
}

void TFrEditMultiFrame::AddSubFrame(TFrEditBaseFrame *Frame)
{
    // A duplicate is refused so that each sub-frame is loaded and saved once per pass.
    if (!Frame || FSubFrames.contains(Frame))
        return;
    FSubFrames.append(Frame);
    connect(Frame, &QObject::destroyed, this, [this](QObject *Gone) { SubFrameGone(Gone); });
}

void TFrEditMultiFrame::SubFrameGone(QObject *Frame)
{
    // The destroyed signal comes from the QObject destructor, when the frame part no longer
    // exists, so the entry is found by comparing addresses and not by a cast of Frame.
    FSubFrames.removeIf([Frame](TFrEditBaseFrame *f) { return static_cast<QObject *>(f) == Frame; });
}

void TFrEditMultiFrame::InitFrame()
{
    TFrEditBaseFrame::InitFrame();
    // Owned frames at any depth of plain widgets, but not inside another edit frame.
    std::function<void(QObject *)> collect = [&](QObject *Parent) {
        for (QObject *child : Parent->children()) {
            if (auto *frame = qobject_cast<TFrEditBaseFrame *>(child)) {
                AddSubFrame(frame);
                frame->InitFrame();
            } else
                collect(child);
        }
    };
    // The search stops at each edit frame it finds, because that frame's own InitFrame collects
    // what lies inside it. A frame in a plain panel is taken here; a frame inside a nested multi
    // frame belongs to that one.
    collect(this);
}

void TFrEditMultiFrame::DataChanged()
{
    // The loop runs over a copy because binding a frame may add or remove sub-frames and so change
    // FSubFrames meanwhile. Sub-frames are bound before the base call, and a null object unbinds
    // them the same way.
    for (TFrEditBaseFrame *frame : QList<TFrEditBaseFrame *>(FSubFrames))
        frame->SetData(Data());
    TFrEditBaseFrame::DataChanged();
}

void TFrEditMultiFrame::ClearData()
{
    TFrEditBaseFrame::ClearData();
    for (TFrEditBaseFrame *frame : QList<TFrEditBaseFrame *>(FSubFrames))
        frame->ClearData();
}

void TFrEditMultiFrame::LoadData()
{
    TFrEditBaseFrame::LoadData();
    for (TFrEditBaseFrame *frame : QList<TFrEditBaseFrame *>(FSubFrames))
        frame->LoadData();
}

void TFrEditMultiFrame::SaveData()
{
    TFrEditBaseFrame::SaveData();
    for (TFrEditBaseFrame *frame : QList<TFrEditBaseFrame *>(FSubFrames))
        frame->SaveData();
}

TFrEditBaseFrame *CreateEditFrame(TEditFrameClass Class, QWidget *Owner)
{
    if (!Class)
        return nullptr;
    QObject *made = Class->newInstance(Q_ARG(QWidget *, Owner));
    auto *frame = qobject_cast<TFrEditBaseFrame *>(made);
    if (!frame) {
        // Reached with null when the class has no matching invokable constructor, or with an
        // object that is no edit frame; deleting null does nothing.
        delete made;
        EK_ASSERT_MSG(false, QStringLiteral("%1: keine Bearbeitungsseite").arg(QLatin1String(Class->className())));
    }
    return frame;
}

QString TEditFrameClassList::GuidKey(const QUuid &AGUID)
{
    // QUuid writes lower-case digits while keys compare exactly, so registering and finding both
    // go through here: {7cddfdbf-...} becomes {7CDDFDBF-...}.
    return AGUID.toString(QUuid::WithBraces).toUpper();
}

void TEditFrameClassList::RegisterEditFrameClass(const QString &AName, TEditFrameClass Value)
{
    EK_ASSERT(!AName.isEmpty() && Value != nullptr);
    EK_ASSERT_MSG(FClasses.find(AName) == FClasses.end(),
                  QStringLiteral("%1: %2 bereits registriert").arg(QLatin1String(Value->className()), AName));
    FClasses.emplace(AName, Value);
}

void TEditFrameClassList::RegisterEditFrameClass(const QMetaObject *ADataClass, TEditFrameClass Value)
{
    EK_ASSERT(ADataClass != nullptr);
    RegisterEditFrameClass(QString::fromLatin1(ADataClass->className()), Value);
}

void TEditFrameClassList::RegisterEditFrameClass(const QUuid &AGUID, TEditFrameClass Value)
{
    RegisterEditFrameClass(GuidKey(AGUID), Value);
}

TEditFrameClass TEditFrameClassList::FindEditFrameClass(const QString &AName) const
{
    const auto found = FClasses.find(AName);
    return found == FClasses.end() ? nullptr : found->second;
}

TEditFrameClass TEditFrameClassList::FindEditFrameClass(IInterface *IData) const
{
    auto *named = Supports<IEditClassName>(IData);
    return named ? FindEditFrameClass(named->GetEditClassName()) : nullptr;
}

TEditFrameClass TEditFrameClassList::FindEditFrameClass(const QUuid &AGUID) const
{
    return FindEditFrameClass(GuidKey(AGUID));
}

void TEditFrameClassList::UnregisterEditFrameClass(const QString &AName, TEditFrameClass Value)
{
    EK_ASSERT(!AName.isEmpty() && Value != nullptr);
    const auto found = FClasses.find(AName);
    EK_ASSERT_MSG(found != FClasses.end() && found->second == Value,
                  QStringLiteral("%1: %2 nicht registriert").arg(QLatin1String(Value->className()), AName));
    FClasses.erase(found);
}

void TEditFrameClassList::UnregisterEditFrameClass(const QMetaObject *ADataClass, TEditFrameClass Value)
{
    EK_ASSERT(ADataClass != nullptr);
    UnregisterEditFrameClass(QString::fromLatin1(ADataClass->className()), Value);
}

void TEditFrameClassList::UnregisterEditFrameClass(TEditFrameClass Value)
{
    EK_ASSERT(Value != nullptr);
    // Unlike the overloads with a key, this accepts a class that holds no key at all.
    std::erase_if(FClasses, [Value](const auto &Entry) { return Entry.second == Value; });
}

TEditFrameClassList &EditFrameClassList()
{
    static TEditFrameClassList list;
    return list;
}

void TrackOpenEdits(QWidget *Frame)
{
    // Qt runs slots in the order they were connected, so this belongs after the frame's own
    // writing slots; then the mark goes only once the value is written. Edits created later are
    // not covered.
    for (QLineEdit *edit : Frame->findChildren<QLineEdit *>())
        QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] { edit->setModified(false); });
}

namespace
{
void EditBaseFrameFinishOpenEdits(QWidget *Frame)
{
    for (QLineEdit *edit : Frame->findChildren<QLineEdit *>())
        if (edit->isModified() && edit->isEnabled()) {
            // Emitting the signal runs the same slots as leaving the field. Text set by the
            // program does not count as modified, so untouched fields write nothing.
            Q_EMIT edit->editingFinished();
            edit->setModified(false);
        }
}
} // namespace

void ReloadFrameAfterPageChange(TFrEditBaseFrame *Frame)
{
    if (!Frame->Data())
        return;
    EditBaseFrameFinishOpenEdits(Frame);
    // Finishing an edit may have unbound the frame (a rebuild its write set off).
    if (Frame->Data())
        Frame->LoadData();
}
