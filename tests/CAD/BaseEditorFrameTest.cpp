// The side-pane base: the order of the activation hooks against the flag, visibility
// following every assignment, and the remembered width kept per pane class.

#include "Common/EkInifilesExt.h"
#include "Editor/RBaseEditorFrame.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class RecordingPane : public TFrBaseEditorFrame
{
    Q_OBJECT
public:
    using TFrBaseEditorFrame::TFrBaseEditorFrame;
    QStringList Log;

protected:
    void DoActivate() override { Log << QStringLiteral("activate:%1").arg(Active()); }
    void DoDeactivate() override { Log << QStringLiteral("deactivate:%1").arg(Active()); }
};

} // namespace

TEST(BaseEditorFrame, HooksSeeTheFlagBeforeOrAfterTheChangeAndEventFiresOnlyOnChange)
{
    RecordingPane Pane;
    int Fired = 0;
    Pane.SetOnActiveChanged([&](TFrBaseEditorFrame *Sender) {
        EXPECT_EQ(Sender, &Pane);
        ++Fired;
    });
    EXPECT_FALSE(Pane.Active());
    EXPECT_FALSE(Pane.isVisibleTo(nullptr));

    Pane.SetActive(true);
    Pane.SetActive(true);
    Pane.SetActive(false);
    // Activation runs before the flag is set, deactivation after it was cleared.
    EXPECT_EQ(Pane.Log, (QStringList { "activate:0", "deactivate:0" }));
    EXPECT_EQ(Fired, 2);

    // Visibility follows the value even when the flag did not change.
    Pane.setVisible(true);
    Pane.SetActive(false);
    EXPECT_TRUE(Pane.isHidden());
    EXPECT_EQ(Fired, 2);
}

TEST(BaseEditorFrame, WidthIsKeptUnderThePaneClassAndMissingKeyKeepsTheDesignWidth)
{
    QTemporaryDir Dir;
    TMemIniFile Ini(Dir.filePath(QStringLiteral("Orvano.ini")));
    RecordingPane Pane(nullptr, 180);
    Pane.RestoreState(Ini);
    EXPECT_EQ(Pane.LastWidth(), 180);

    Pane.SetLastWidth(321);
    Pane.SaveState(Ini);
    EXPECT_EQ(
        Ini.ReadInteger(QStringLiteral("RecordingPane"), QStringLiteral("LastWidth"), 0), 321);

    RecordingPane Other(nullptr, 100);
    Other.RestoreState(Ini);
    EXPECT_EQ(Other.LastWidth(), 321);
}

#include "BaseEditorFrameTest.moc"
