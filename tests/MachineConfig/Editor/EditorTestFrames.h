/*
 * Supplies small edit frames for tests. One kind appends the name of each overridden call to a
 * list, which shows what was called and in which order; a container holds two of these at
 * different depths. Another kind carries a caption between the edited object and a line edit.
 */
#pragma once
// Frames that record what their container asks of them.

#include "MachineConfig/Editor/Gui/RCfgEditBaseFrame.h"

#include <QLineEdit>
#include <QStringList>

class TFrRecordingFrame : public TFrEditBaseFrame
{
    Q_OBJECT
public:
    // Q_INVOKABLE lets QMetaObject::newInstance create the frame from its class's meta-object
    // alone.
    Q_INVOKABLE explicit TFrRecordingFrame(QWidget *AOwner = nullptr)
        : TFrEditBaseFrame(AOwner)
    {
    }
    void DataChanged() override { Calls << QStringLiteral("DataChanged"); }
    void UpdateControls() override { Calls << QStringLiteral("UpdateControls"); }
    void InitFrame() override { Calls << QStringLiteral("InitFrame"); }
    void ClearData() override { Calls << QStringLiteral("ClearData"); }
    void LoadData() override { Calls << QStringLiteral("LoadData"); }
    void SaveData() override { Calls << QStringLiteral("SaveData"); }
    QStringList Calls;
};

// Behaves like its base; only its own meta-object tells the two classes apart.
class TFrOtherFrame : public TFrRecordingFrame
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrOtherFrame(QWidget *AOwner = nullptr)
        : TFrRecordingFrame(AOwner)
    {
    }
};

class TFrRecordingMulti : public TFrEditMultiFrame
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrRecordingMulti(QWidget *AOwner = nullptr)
        : TFrEditMultiFrame(AOwner)
    {
        First = new TFrRecordingFrame(this);
        auto *page = new QWidget(this); // a frame on a page is a sub-frame as well
        Second = new TFrRecordingFrame(page);
    }
    TFrRecordingFrame *First;
    TFrRecordingFrame *Second;
};

// Edits the caption of an aggregate and the description of a tool through a line edit.
class TFrCaptionEdit : public TFrEditBaseFrame
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrCaptionEdit(QWidget *AOwner = nullptr)
        : TFrEditBaseFrame(AOwner)
        , Edit(new QLineEdit(this))
    {
        ++Created;
    }
    ~TFrCaptionEdit() override { --Created; }
    void LoadData() override
    {
        // Data without IEditCaption leaves the text as it was.
        if (auto *caption = Supports<IEditCaption>(Data()))
            Edit->setText(caption->GetEditCaption());
    }
    void SaveData() override
    {
        if (auto *caption = Supports<IEditCaption>(Data()))
            caption->SetEditCaption(Edit->text());
    }
    QLineEdit *Edit;
    // Counts live instances: two created and one destroyed leave 1.
    static inline int Created = 0;
};
