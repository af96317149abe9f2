// The widgets of a manual-mode form file in the program's languages: they show the form
// file's German captions and hints translated, the script reads them German, and a
// switch shows them anew.

#include "MachineSpecific/Gui/FormManualWidgets.h"
#include "OvLanguageTestKit.h"
#include "Script/ScriptEngine.h"
#include "Script/ScriptStdLib.h"

#include <QAction>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#ifdef OV_LANGUAGE_DIR

namespace
{

// The class declares only the tab sheet, the panel and the button as fields. PageControl1,
// ActionList1 and ActDrill1 stand in the form text alone, so the script reaches the action through
// BtnDrill1.Action.
const char *const cProbeUnit = R"(unit Probe;
interface
uses Classes, Controls, Forms, ExtCtrls, Buttons, ComCtrls, ActnList;
type
  TFormProbe = class(TForm)
    TabSheet1: TTabSheet;
    PnlDrills: TPanel;
    BtnDrill1: TSpeedButton;
  end;
implementation
{$R *.dfm}
end.
)";

// BtnDrill1 has no Caption or Hint of its own here: "Spindel 1" and "Alarmprotokoll" can reach it
// only through ActDrill1. That action stands further down than the button that refers to it, so
// the reference must also work forwards.
const char *const cProbeForm = R"(object FormProbe: TFormProbe
  Caption = 'Einrichten'
  object PageControl1: TPageControl
    Align = alClient
    object TabSheet1: TTabSheet
      Caption = 'Alarme'
      Hint = 'SPS-Status'
      object PnlDrills: TPanel
        Align = alTop
        Caption = 'Bohrspindeln ein- und ausfahren'
        Hint = 'Bohrspindeln'
      end
      object BtnDrill1: TSpeedButton
        Action = ActDrill1
      end
    end
  end
  object ActionList1: TActionList
    object ActDrill1: TAction
      Caption = 'Spindel 1'
      Hint = 'Alarmprotokoll'
    end
  end
end
)";

// The main block only creates the form and names it; the test looks it up by that name, "Form1".
// ReadBack is left for the test to call later, which works because F is a global variable. It
// reports the seven texts in the order of ProbeShown and then the action's own caption as an
// eighth.
const char *const cProbeMain = R"(program ProbeMain;
uses Forms, Probe;
var F: TFormProbe;
procedure ReadBack;
begin
  Report(F.Caption);
  Report(F.TabSheet1.Caption);
  Report(F.TabSheet1.Hint);
  Report(F.PnlDrills.Caption);
  Report(F.PnlDrills.Hint);
  Report(F.BtnDrill1.Caption);
  Report(F.BtnDrill1.Hint);
  Report(F.BtnDrill1.Action.Caption);
end;
begin
  F := TFormProbe.Create(nil);
  F.Name := 'Form1';
end.
)";

// Title, tab, page hint, panel caption and hint, button caption and hint.
QStringList ProbeShown(QWidget *Form)
{
    auto *pages = Form->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    auto *page = Form->findChild<QWidget *>(QStringLiteral("TabSheet1"));
    auto *panel = Form->findChild<QWidget *>(QStringLiteral("PnlDrills"));
    auto *button = Form->findChild<QToolButton *>(QStringLiteral("BtnDrill1"));
    // The panel's caption is read from a child label, so that label must exist too. If something
    // is missing, the single entry returned makes the list comparison fail readably instead of
    // dereferencing a null pointer.
    if (!pages || !page || !panel || !button || !panel->findChild<QLabel *>())
        return { QStringLiteral("form incomplete") };
    return { Form->windowTitle(), pages->tabText(0), page->toolTip(), panel->findChild<QLabel *>()->text(),
        panel->toolTip(), button->text(), button->toolTip() };
}

} // namespace

TEST(FormManualWidgetsLanguage, FormFileTextsShowTranslatedAndReadGerman)
{
    TLanguageTestSession session;
    // English is chosen before the form is built, so the first comparison covers texts translated
    // on creation, without a call of Retranslate.
    session.English();
    TScriptEngine engine;
    TScriptHost &host = engine.Host();
    RegisterStandardLibrary(host);
    TFormManualWidgets widgets(QStringLiteral("TFormManual"));
    widgets.Register(host);
    QStringList read;
    host.AddFunction(QStringLiteral("Report"), 1, 1, [&read](const TScriptArgs &Args) {
        read << Args.Str(0);
        return TValue();
    });
    host.IgnoreUnknownFormProperties = true;
    // Serves the form text from memory under the name Probe.dfm. For any other unit it returns
    // false and leaves both output strings untouched.
    host.FormFileSource = [](const QString &Unit, QString &Text, QString &FileName) {
        if (Unit.compare(QLatin1String("Probe"), Qt::CaseInsensitive) != 0)
            return false;
        Text = QString::fromUtf8(cProbeForm);
        FileName = QStringLiteral("Probe.dfm");
        return true;
    };
    engine.AddScriptUnit(QStringLiteral("Probe"), QString::fromUtf8(cProbeUnit));
    engine.SetSource(QString::fromUtf8(cProbeMain));
    ASSERT_TRUE(engine.Execute()) << engine.LastError().Message.toStdString();
    QWidget *form = widgets.FindRoot(QStringLiteral("Form1"));
    ASSERT_TRUE(form);
    widgets.UpdateActions(); // binds the button to its action

    // Both lists keep the order of ProbeShown, so entry n of one is the translation of entry n of
    // the other.
    const QStringList english { "Set-up", "Alarms", "PLC status", "Extend and retract the drill spindles",
        "Drill spindles", "Spindle 1", "Alarm log" };
    const QStringList german { "Einrichten", "Alarme", "SPS-Status", "Bohrspindeln ein- und ausfahren",
        "Bohrspindeln", "Spindel 1", "Alarmprotokoll" };
    EXPECT_EQ(Listed(ProbeShown(form)), Listed(english));
    ASSERT_TRUE(engine.CallRoutine(QStringLiteral("ReadBack"))) << engine.LastError().Message.toStdString();
    // The added "Spindel 1" is the eighth report, the caption read from the action itself. The
    // screen is English at this point, so German here shows that the script does not read the
    // displayed text.
    EXPECT_EQ(Listed(read), Listed(german + QStringList { "Spindel 1" }));

    session.German();
    // The language switch and the refresh of the widgets are separate steps here; the texts are
    // compared only after both.
    widgets.Retranslate();
    EXPECT_EQ(Listed(ProbeShown(form)), Listed(german));
    session.English();
    widgets.Retranslate();
    EXPECT_EQ(Listed(ProbeShown(form)), Listed(english));
    // Report appends to the list, so without clearing it the second ReadBack would leave 16
    // entries instead of 8.
    read.clear();
    ASSERT_TRUE(engine.CallRoutine(QStringLiteral("ReadBack")));
    EXPECT_EQ(Listed(read), Listed(german + QStringList { "Spindel 1" }));
    widgets.DeleteRoots();
}

#endif // OV_LANGUAGE_DIR
