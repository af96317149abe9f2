#include "Editor/RBaseEditorFrame.h"

#include "Common/EkInifilesExt.h"

TFrBaseEditorFrame::TFrBaseEditorFrame(QWidget *parent, int DesignWidth)
    : TEkFrame(parent)
    , FLastWidth(DesignWidth)
{
    setVisible(false);
}

TFrBaseEditorFrame::~TFrBaseEditorFrame() = default;

void TFrBaseEditorFrame::SetActive(bool Value)
{
    if (Value != FActive) {
        if (Value) {
            DoActivate();
            FActive = true;
        } else {
            FActive = false;
            DoDeactivate();
        }
        if (FOnActiveChanged)
            FOnActiveChanged(this);
    }
    setVisible(Value);
}

QString TFrBaseEditorFrame::StateSection() const
{
    return QString::fromLatin1(metaObject()->className());
}

void TFrBaseEditorFrame::RestoreState(const TCustomIniFile &Ini)
{
    FLastWidth = Ini.ReadInteger(StateSection(), QStringLiteral("LastWidth"), FLastWidth);
}

void TFrBaseEditorFrame::SaveState(TCustomIniFile &Ini) const
{
    Ini.WriteInteger(StateSection(), QStringLiteral("LastWidth"), FLastWidth);
}
