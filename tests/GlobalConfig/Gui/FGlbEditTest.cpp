#include "GlobalConfig/Gui/FGlbEdit.h"

#include "GlobalConfig/Gui/RGlbCfgDxf.h"
#include "GlobalConfig/Gui/RGlbCfgMachine.h"
#include "GlobalConfig/Gui/RGlbCfgWorkListManager.h"
#include "GlobalConfig/OvGlbCfgDxf.h"
#include "GlobalConfig/OvGlbCfgMachine.h"
#include "GlobalConfig/OvGlbCfgWorkListManager.h"
#include "GlobalConfig/Gui/RGlbCfgFrames.h"
#include "GlobalConfig/Gui/RGlbCfgPanel.h"
#include "GlobalConfig/Gui/RGlbCfgPathes.h"
#include "GlobalConfig/Gui/RGlbCfgPrinting.h"
#include "GlobalConfig/Gui/RGlbCfgSystem.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPanel.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "GlobalConfig/OvGlbCfgPrinting.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "GlobalConfigTestEnv.h"
#include "OvLanguageTestKit.h"
#include "OvOffscreenApp.h"
#include "QStringPrintTo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace
{

// Widgets need an application object; the tests run on the offscreen platform.
OV_OFFSCREEN_APP(QApplication, "test_globalconfig_gui");

// A page of another group whose validation the test decides.
class TFakePage : public TFrGlbCfgBase
{
public:
    using TFrGlbCfgBase::TFrGlbCfgBase;
    QString FrameCaption() const override { return QStringLiteral("Fake"); }
    int FrameGroup() const override { return 2; }
    void LoadData() override { ++Loads; }
    void SaveData() override { ++Saves; }
    bool Validate() override { return Valid; }
    static inline bool Valid = true;
    static inline int Loads = 0;
    static inline int Saves = 0;
};

class GlbEditTest : public GlobalConfigTest
{
protected:
    void SetUp() override
    {
        GlobalConfigTest::SetUp();
        TFakePage::Valid = true;
        TFakePage::Loads = TFakePage::Saves = 0;
        RegisterStandardGlbCfgFrames();
    }
    void TearDown() override
    {
        if (GlobalConfigInitialized())
            GlobalConfigFinalize();
        UnregisterGlbCfgFrameClass("TFakePage");
        UnregisterGlbCfgFrameClass("TDisabledPage");
        GlobalConfigTest::TearDown();
    }
    void Open(const QByteArray &ini = "[System]\r\n")
    {
        WriteFile(IniName(), ini);
        GlobalConfigInitialize(Path("A/bin/Prog"));
    }
    void Reopen()
    {
        GlobalConfigFinalize();
        GlobalConfigInitialize(Path("A/bin/Prog"));
    }
    QString IniName() const { return Path("A/bin/Prog.ini"); }
    static void AddFake()
    {
        RegisterGlbCfgFrameClass(
            { foDxf, "TFakePage", nullptr, [](QWidget *parent) { return new TFakePage(parent); } });
    }
    // The folders page creates what is missing without asking.
    static void CreateFolders(TFormGlbEdit &dlg)
    {
        Page<TFrGlbCfgPathes>(dlg)->ConfirmCreate
            = [](const QString &, const QString &) { return true; };
    }
    template <class T> static T *Page(TFormGlbEdit &dlg)
    {
        for (TFrGlbCfgBase *frame : dlg.CfgFrames())
            if (auto *page = qobject_cast<T *>(frame))
                return page;
        return nullptr;
    }
};

} // namespace

TEST_F(GlbEditTest, OnePagePerEnabledPageKindInGroupsAndOrder)
{
    Open();
    AddFake(); // registered last, shown last: its place decides
    RegisterGlbCfgFrameClass({ foNesting, "TDisabledPage", [] { return false; },
        [](QWidget *parent) { return new TFakePage(parent); } });
    TFormGlbEdit dlg;
    EXPECT_EQ(dlg.CfgFrames().size(), 7u);
    EXPECT_EQ(TFakePage::Loads, 1);
    EXPECT_EQ(dlg.GroupCaptions(0),
        QStringList({ "Editor", "Umgebungspfade", "Grundplatte", "Druckereinstellungen" }));
    EXPECT_TRUE(dlg.GroupVisible(0));
    EXPECT_EQ(dlg.GroupCaptions(1), QStringList({ "Maschinen", "Arbeitslisten" }));
    EXPECT_TRUE(dlg.GroupVisible(2));
    EXPECT_EQ(dlg.GroupCaptions(2), QStringList({ "Fake" }));
}

TEST_F(GlbEditTest, StoredPageOutsideTheListOpensTheFirst)
{
    const struct {
        const char *Stored;
        int Expected;
    } cases[] = { { "12", 0 }, { "-1", 0 }, { "3", 3 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Stored);
        Open("[System]\r\nConfigPage=" + QByteArray(c.Stored) + "\r\n");
        TFormGlbEdit dlg;
        EXPECT_EQ(dlg.SelectedFrame(), c.Expected);
        EXPECT_EQ(dlg.CaptionStrip(), dlg.CurrentFrame()->FrameCaption());
        GlobalConfigFinalize();
    }
}

TEST_F(GlbEditTest, OkValidatesBeforeAnythingIsWritten)
{
    Open();
    AddFake();
    const QByteArray before = ReadFile(IniName());
    TFakePage::Valid = false;
    TFormGlbEdit dlg;
    CreateFolders(dlg);
    Page<TFrGlbCfgSystem>(dlg)->Spin("Scaling")->setValue(42);
    dlg.OkButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected); // still open
    EXPECT_EQ(dlg.CurrentFrame()->FrameCaption(), "Fake");
    EXPECT_EQ(TFakePage::Saves, 0);
    EXPECT_EQ(GlbCfgSystem()->Scaling(), 80);
    EXPECT_EQ(ReadFile(IniName()), before);

    TFakePage::Valid = true;
    dlg.OkButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(GlbCfgSystem()->Scaling(), 42);
    EXPECT_EQ(GlbCfgSystem()->ConfigPage(), 6); // the page shown at OK
    EXPECT_TRUE(ReadFile(IniName()).contains("Scaling=42"));
}

TEST_F(GlbEditTest, ApplyWritesWithoutValidatingAndCancelKeepsIt)
{
    Open();
    AddFake();
    TFakePage::Valid = false;
    {
        TFormGlbEdit dlg;
        Page<TFrGlbCfgPrinting>(dlg)->Margin(1, 2)->setValue(7);
        dlg.ApplyButton()->click();
        Page<TFrGlbCfgPrinting>(dlg)->Margin(1, 2)->setValue(9);
        dlg.CancelButton()->click();
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    EXPECT_EQ(GlbCfgPrinting()->M2Oben(), 7);
    EXPECT_TRUE(ReadFile(IniName()).contains("[Margin2]\r\nLeft=0\r\nRight=0\r\nTop=7"));
}

TEST_F(GlbEditTest, ReadOnlyConfigurationDisablesOk)
{
    WriteFile(Path("A/bin/Orvano.ini"), "[System]\r\n"); // the read-only fallback
    GlobalConfigInitialize(Path("A/bin/Prog"));
    ASSERT_TRUE(GlbCfgList()->ReadOnly());
    TFormGlbEdit dlg;
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    EXPECT_TRUE(dlg.ApplyButton()->isEnabled());
}

TEST_F(GlbEditTest, EnterMovesTheFocusInsteadOfClosing)
{
    Open();
    TFormGlbEdit dlg;
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    QSpinBox *scaling = Page<TFrGlbCfgSystem>(dlg)->Spin("Scaling");
    scaling->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scaling->hasFocus(); }));
    QTest::keyClick(scaling, Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(scaling->hasFocus());
}

TEST_F(GlbEditTest, EveryPageRoundTripsThroughTheIniFile)
{
    Open("[System]\r\nFileVersionStore=55\r\n");
    QDir().mkpath(Path("A/LDF"));
    {
        TFormGlbEdit dlg;
        CreateFolders(dlg);
        auto *system = Page<TFrGlbCfgSystem>(dlg);
        EXPECT_EQ(system->FileVersion()->currentText(), "[55]");
        system->Spin("Capture")->setValue(33);
        system->Check("InvertScroll")->setChecked(true);
        system->FileVersion()->setCurrentText("maximal");
        auto *panel = Page<TFrGlbCfgPanel>(dlg);
        panel->Dimension(0)->setValue(1234.5);
        panel->SafetyDist(4)->setValue(77.125);
        Page<TFrGlbCfgPrinting>(dlg)->Margin(0, 0)->setValue(12);
        Page<TFrGlbCfgPathes>(dlg)->Field(pfLdfDir)->setText("LDF");
        dlg.OkButton()->click();
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
    }
    Reopen();
    EXPECT_EQ(GlbCfgSystem()->Capture(), 33);
    EXPECT_TRUE(GlbCfgSystem()->InvertScroll());
    EXPECT_EQ(GlbCfgSystem()->FileVersionStore(), 0);
    EXPECT_EQ(double(GlbCfgPanel()->DimensionX()), 1234.5);
    EXPECT_EQ(double(GlbCfgPanel()->HHinten()), 77.125);
    EXPECT_EQ(GlbCfgPrinting()->M1Links(), 12);
    EXPECT_EQ(GlbCfgPathes()->LdfDir(), "LDF");
    TFormGlbEdit dlg;
    EXPECT_EQ(Page<TFrGlbCfgSystem>(dlg)->Spin("Capture")->value(), 33);
    EXPECT_EQ(Page<TFrGlbCfgSystem>(dlg)->FileVersion()->currentText(), "maximal");
    EXPECT_EQ(Page<TFrGlbCfgPanel>(dlg)->SafetyDist(4)->value(), 77.125);
    EXPECT_EQ(Page<TFrGlbCfgPathes>(dlg)->Field(pfLdfDir)->text(), "LDF");
}

TEST_F(GlbEditTest, FoldersPageAsksBeforeCreatingMissingFolders)
{
    Open("[System]\r\nLdfDir=Missing\\Docs\r\n");
    TFormGlbEdit dlg;
    auto *pathes = Page<TFrGlbCfgPathes>(dlg);
    const QString missing = pathes->Resolved(pfLdfDir);
    EXPECT_TRUE(missing.endsWith("Missing/Docs"));
    EXPECT_TRUE(pathes->IsMarkedMissing(pfLdfDir));
    QString asked;
    pathes->ConfirmCreate = [&](const QString &, const QString &text) {
        asked = text;
        return false;
    };
    dlg.SetSelectedFrame(0);
    dlg.OkButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(dlg.CurrentFrame(), pathes);
    EXPECT_TRUE(asked.contains("LDF-Dateien: " + missing)) << asked.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));

    pathes->ConfirmCreate = [](const QString &, const QString &) { return true; };
    dlg.OkButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(QFileInfo(missing).isDir());
}

namespace
{

// The DXF settings page exists in the program (registered before the configuration is
// read); for this test only.
class TDxfPageRegistered
{
public:
    TDxfPageRegistered() { RegisterDxfPage(); }
    ~TDxfPageRegistered() { RegisterGlbCfgPageCreator(TGlbCfgPageId::DXF, nullptr); }
};

} // namespace

// The office's first day: a value changed on every page is kept by Apply, a later Cancel
// drops only what came after, OK writes, and a new start reads everything back from the
// file. (The DXF factor: 2.00 applied, 3 cancelled, 2.00 after the restart.)
TEST_F(GlbEditTest, ApplyCancelOkAndARestartKeepEveryPage)
{
    const TDxfPageRegistered dxf;
    Open("[Machines]\r\nList=Sample\r\nSelected=1\r\n[Sample]\r\nKennung=Sample.OvMDF\r\nExt=SPF\r\n");
    QDir().mkpath(Path("A/LDF"));
    {
        TFormGlbEdit dlg;
        CreateFolders(dlg);
        ASSERT_NE(Page<TFrGlbCfgDxf>(dlg), nullptr);
        Page<TFrGlbCfgDxf>(dlg)->Factor()->setValue(2);
        Page<TFrGlbCfgSystem>(dlg)->Spin("Capture")->setValue(33);
        Page<TFrGlbCfgPanel>(dlg)->Dimension(0)->setValue(1234.5);
        Page<TFrGlbCfgPrinting>(dlg)->Margin(0, 0)->setValue(12);
        Page<TFrGlbCfgPathes>(dlg)->Field(pfLdfDir)->setText("LDF");
        Page<TFrGlbCfgMachine>(dlg)->ExtField()->setText("MPF");
        Page<TFrGlbCfgWorkListManager>(dlg)->ActNewList->trigger();
        dlg.ApplyButton()->click();
        EXPECT_TRUE(ReadFile(IniName()).contains("Capture=33"));

        Page<TFrGlbCfgDxf>(dlg)->Factor()->setValue(3);
        Page<TFrGlbCfgSystem>(dlg)->Spin("Capture")->setValue(44);
        dlg.CancelButton()->click();
    }
    EXPECT_EQ(double(GlbCfgDxf()->UnitFactor()), 2);
    EXPECT_EQ(GlbCfgSystem()->Capture(), 33);
    {
        TFormGlbEdit dlg; // shows what was applied
        CreateFolders(dlg);
        EXPECT_EQ(Page<TFrGlbCfgDxf>(dlg)->Factor()->value(), 2);
        EXPECT_EQ(Page<TFrGlbCfgSystem>(dlg)->Spin("Capture")->value(), 33);
        Page<TFrGlbCfgPrinting>(dlg)->Margin(0, 0)->setValue(14);
        dlg.OkButton()->click();
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
    }

    Reopen();
    EXPECT_EQ(double(GlbCfgDxf()->UnitFactor()), 2);
    EXPECT_EQ(GlbCfgSystem()->Capture(), 33);
    EXPECT_EQ(double(GlbCfgPanel()->DimensionX()), 1234.5);
    EXPECT_EQ(GlbCfgPrinting()->M1Links(), 14);
    EXPECT_EQ(GlbCfgPathes()->LdfDir(), "LDF");
    ASSERT_EQ(GlbCfgMachine()->Count(), 1);
    EXPECT_EQ(GlbCfgMachine()->Items(0)->Ext(), "MPF");
    EXPECT_EQ(GlbCfgWorkListManager()->WorkListManager().WorkListList().Count(), 1);
}

// A fresh installation has only the read-only default: the dialog says why OK is
// disabled and which file would keep the settings.
TEST_F(GlbEditTest, ReadOnlySettingsSayWhy)
{
    WriteFile(Path("A/bin/Orvano.ini"), "[System]\r\n");
    GlobalConfigInitialize(Path("A/bin/Prog"));
    {
        TFormGlbEdit dlg;
        EXPECT_FALSE(dlg.OkButton()->isEnabled());
        EXPECT_TRUE(dlg.ReadOnlyNote().contains(QDir::toNativeSeparators(Path("A/bin/Orvano.ini"))))
            << dlg.ReadOnlyNote().toStdString();
        EXPECT_TRUE(dlg.ReadOnlyNote().contains(QDir::toNativeSeparators(Path("A/bin/Prog.ini"))));
    }
    GlobalConfigFinalize();
    // The program makes its own file on the first start: then the settings are writable.
    EXPECT_EQ(TGlbCfgList::CreateOwnIniFile(Path("A/bin/Prog")), Path("A/bin/Prog.ini"));
    GlobalConfigInitialize(Path("A/bin/Prog"));
    TFormGlbEdit dlg;
    EXPECT_TRUE(dlg.OkButton()->isEnabled());
    EXPECT_TRUE(dlg.ReadOnlyNote().isEmpty());
}

namespace
{

// What of the folders page a user cannot read at the dialog's smallest size: captions
// cut short and fields that scroll their file name.
QStringList CutOnTheFoldersPage(TFormGlbEdit &dlg, TFrGlbCfgPathes &Page)
{
    dlg.resize(dlg.minimumSize());
    QApplication::processEvents();
    QStringList cut;
    for (const QLabel *label : Page.findChildren<QLabel *>())
        if (label->isVisible() && label->width() < label->sizeHint().width())
            cut << label->text();
    for (const QLineEdit *field : Page.findChildren<QLineEdit *>()) {
        // A line edit keeps two pixels free on each side of its text.
        const int room = field->contentsRect().width() - 4;
        if (field->fontMetrics().horizontalAdvance(field->text()) > room)
            cut << field->text();
    }
    return cut;
}

} // namespace

// The folders page at the dialog's smallest size, in German and in English: every caption
// whole ("Barcode Script") and a file name such as "BarcodeHandler.pas" shown without
// scrolling; and the dialog fits a screen 800 pixels high.
TEST_F(GlbEditTest, TheFoldersPageIsReadableAtTheSmallestSize)
{
    Open();
    TFormGlbEdit dlg;
    auto *pathes = Page<TFrGlbCfgPathes>(dlg);
    ASSERT_NE(pathes, nullptr);
    ASSERT_EQ(pathes->Field(pfBarcodeScriptName)->text(), "BarcodeHandler.pas");
    dlg.SetSelectedFrame(int(std::find(dlg.CfgFrames().begin(), dlg.CfgFrames().end(), pathes)
        - dlg.CfgFrames().begin()));
    dlg.show();
    QApplication::processEvents();
    EXPECT_LE(dlg.minimumSize().height(), 760); // with a title bar and a panel on 800 pixels
    EXPECT_EQ(CutOnTheFoldersPage(dlg, *pathes), QStringList());
#ifdef OV_LANGUAGE_DIR
    TLanguageTestSession session;
    session.English();
    QApplication::processEvents();
    EXPECT_EQ(CutOnTheFoldersPage(dlg, *pathes), QStringList());
    EXPECT_LE(dlg.minimumSize().height(), 760);
    session.German();
#endif
}
