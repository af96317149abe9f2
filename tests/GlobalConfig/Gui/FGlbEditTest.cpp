#include "GlobalConfig/Gui/FGlbEdit.h"
#include "Common/OvAccess.h"
#include "GlobalConfig/Gui/DGlobalStore.h"
#include "GlobalConfig/Gui/OvBoundedSpinBox.h"
#include "GlobalConfig/Gui/OvRangeEntry.h"

#include "GlobalConfig/Gui/RGlbCfgDxf.h"
#include "GlobalConfig/Gui/RGlbCfgFrames.h"
#include "GlobalConfig/Gui/RGlbCfgMachine.h"
#include "GlobalConfig/Gui/RGlbCfgPanel.h"
#include "GlobalConfig/Gui/RGlbCfgPathes.h"
#include "GlobalConfig/Gui/RGlbCfgPrinting.h"
#include "GlobalConfig/Gui/RGlbCfgSystem.h"
#include "GlobalConfig/Gui/RGlbCfgWorkListManager.h"
#include "GlobalConfig/OvGlbCfgDxf.h"
#include "GlobalConfig/OvGlbCfgMachine.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPanel.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "GlobalConfig/OvGlbCfgPrinting.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "GlobalConfig/OvGlbCfgWorkListManager.h"
#include "GlobalConfigTestEnv.h"
#include "OvAsOtherUser.h"
#include "OvLanguageTestKit.h"
#include "OvOffscreenApp.h"
#include "OvOpenedFileDialog.h"
#include "QStringPrintTo.h"
#include "TFullDisk.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDirIterator>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <cerrno>
#include <limits>
#include <sys/stat.h>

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

// A digit that would take a number field out of its range is refused, and the field
// says so: "25" typed into the undo count (0 to 10) keeps 2 and names the range.
TEST_F(GlbEditTest, ADigitBeyondAFieldsRangeIsRefusedWithItsRange)
{
    Open();
    TFormGlbEdit dlg;
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    struct TCase {
        const char *Field;
        const char *Typed;
        int Kept;
        const char *Told; // "" when nothing is refused
    };
    const TCase cases[] = {
        { "MaxUndoCount", "25", 2, "25 ist nicht erlaubt: 0 bis 10" },
        { "MaxUndoCount", "7", 7, "" },
        { "Scaling", "250", 25, "250 ist nicht erlaubt: 1 bis 100" },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.Field) + " " + c.Typed);
        auto *spin = qobject_cast<TBoundedSpinBox *>(Page<TFrGlbCfgSystem>(dlg)->Spin(c.Field));
        ASSERT_NE(spin, nullptr);
        spin->setFocus();
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        const QString before = spin->LastRefusal();
        QTest::keyClicks(spin, QString::fromLatin1(c.Typed));
        EXPECT_EQ(spin->value(), c.Kept);
        if (*c.Told)
            EXPECT_EQ(spin->LastRefusal(), QString::fromUtf8(c.Told));
        else
            EXPECT_EQ(spin->LastRefusal(), before);
    }
}

// A number typed beyond a field's range stays in the field as typed, and OK (or Apply)
// refuses it naming the field, the value and the range: the dialog stays open, nothing is
// saved. Every range-limited field of every page, whole numbers and decimals.
TEST_F(GlbEditTest, ANumberBeyondAnyFieldsRangeIsRefusedOnOkNamingFieldAndRange)
{
    Open();
    const QByteArray before = ReadFile(IniName());
    TFormGlbEdit dlg;
    CreateFolders(dlg);
    QStringList told;
    dlg.TellUser = [&told](const QString &Text) { told << Text; };
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    int checked = 0;
    for (size_t page = 0; page < dlg.CfgFrames().size(); ++page) {
        for (QAbstractSpinBox *box : dlg.CfgFrames()[page]->findChildren<QAbstractSpinBox *>()) {
            QString typed;
            QString range;
            if (auto *spin = qobject_cast<QSpinBox *>(box)) {
                if (spin->maximum() >= std::numeric_limits<int>::max() / 10)
                    continue; // no number beyond its range can be typed
                typed = QString::number(spin->maximum() * 10 + 5);
                range = QStringLiteral("%1 bis %2").arg(spin->minimum()).arg(spin->maximum());
            } else if (auto *spin = qobject_cast<QDoubleSpinBox *>(box)) {
                typed = QString::number(spin->maximum() * 10 + 5, 'f', 0);
                range = QStringLiteral(" bis %1").arg(QString::number(spin->maximum(), 'f', 0));
            } else {
                continue;
            }
            if (!box->isEnabled())
                continue;
            SCOPED_TRACE((dlg.CfgFrames()[page]->FrameCaption() + " " + box->objectName() + " " + typed).toStdString());
            ++checked;
            dlg.SetSelectedFrame(int(page));
            box->setFocus();
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, typed);
            EXPECT_TRUE(box->text().contains(typed)) << box->text().toStdString();
            // Enter, then OK with the mouse: neither takes the number back nor saves.
            QTest::keyClick(box, Qt::Key_Return);
            told.clear();
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told[0].contains(FieldCaption(*box) + ": " + typed + " ist nicht erlaubt: "))
                << told[0].toStdString();
            EXPECT_TRUE(told[0].contains(range)) << told[0].toStdString();
            EXPECT_FALSE(FieldCaption(*box).isEmpty());
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_TRUE(box->text().contains(typed)) << box->text().toStdString();
            EXPECT_EQ(ReadFile(IniName()), before);
            // A value within the range is taken again.
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, "1");
            EXPECT_TRUE(RangeRefusal(*box).isEmpty()) << box->text().toStdString();
        }
    }
    EXPECT_GE(checked, 10);
}

// What is typed into a number field, key by key, stays as typed: a sign ("-1" became 1), an
// exponent ("1e9" became 19) and letters (they vanished) as well as a number beyond the
// range. "Anwenden" and OK refuse it naming the field, the value and the range, and save
// nothing; a page change leaves it in its field. A number within the range is saved.
TEST_F(GlbEditTest, WhatIsTypedIntoANumberFieldStaysAndIsRefusedOrSavedAsTyped)
{
    Open("[System]\r\nMaxUndoCount=5\r\n[Panel]\r\nSafe2=20\r\n");
    TFormGlbEdit dlg;
    CreateFolders(dlg);
    QStringList told;
    dlg.TellUser = [&told](const QString &Text) { told << Text; };
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    const auto pageOf = [&dlg](QWidget *Field) {
        for (size_t i = 0; i < dlg.CfgFrames().size(); ++i)
            if (dlg.CfgFrames()[i]->isAncestorOf(Field))
                return int(i);
        return -1;
    };
    struct TCase {
        const char *Field; // "undo": the undo count (0 to 10); "safe": the safety distance in front
                           // (0 to 1000)
        const char *Typed;
        const char *Range; // empty: taken
        const char *Saved; // the line the file then holds
    };
    const TCase cases[] = {
        { "undo", "-1", "0 bis 10", "MaxUndoCount=5" },
        { "undo", "1e9", "0 bis 10", "MaxUndoCount=5" },
        { "undo", "abc", "0 bis 10", "MaxUndoCount=5" },
        { "undo", "25", "0 bis 10", "MaxUndoCount=5" },
        { "undo", "7", "", "MaxUndoCount=7" },
        { "safe", "-1", "0 bis 1000", "Safe2=20" },
        { "safe", "1e9", "0 bis 1000", "Safe2=20" },
        { "safe", "abc", "0 bis 1000", "Safe2=20" },
        { "safe", "25", "", "Safe2=25" },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.Field) + " " + c.Typed);
        QAbstractSpinBox *box = QString::fromLatin1(c.Field) == QLatin1String("undo")
            ? static_cast<QAbstractSpinBox *>(Page<TFrGlbCfgSystem>(dlg)->Spin("MaxUndoCount"))
            : Page<TFrGlbCfgPanel>(dlg)->SafetyDist(2);
        ASSERT_NE(box, nullptr);
        const int page = pageOf(box);
        dlg.SetSelectedFrame(page);
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, QString::fromLatin1(c.Typed));
        const QByteArray before = ReadFile(IniName());
        told.clear();
        QTest::mouseClick(dlg.ApplyButton(), Qt::LeftButton);
        const QString typed = QString::fromLatin1(c.Typed);
        if (*c.Range) {
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told[0].endsWith(
                FieldCaption(*box) + ": " + typed + " ist nicht erlaubt: " + c.Range))
                << told[0].toStdString();
            EXPECT_EQ(ReadFile(IniName()), before);
            // Another page and back: the text is where it was.
            dlg.SetSelectedFrame(page == 0 ? 1 : 0);
            QApplication::processEvents();
            dlg.SetSelectedFrame(page);
            EXPECT_TRUE(box->text().contains(typed)) << box->text().toStdString();
            if (const QByteArray dir = qgetenv("OV_SCREENSHOT_DIR"); !dir.isEmpty())
                dlg.grab().save(QString::fromLocal8Bit(dir)
                    + QStringLiteral("/settings-typed-%1-%2.png")
                          .arg(c.Field, QString::fromLatin1(c.Typed)));
            told.clear();
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told[0].contains(typed + " ist nicht erlaubt: ")) << told[0].toStdString();
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(ReadFile(IniName()), before);
        } else {
            EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
        }
        EXPECT_TRUE(box->text().contains(typed)) << box->text().toStdString();
        EXPECT_TRUE(QString::fromUtf8(ReadFile(IniName())).contains(QString::fromLatin1(c.Saved)))
            << ReadFile(IniName()).toStdString();
    }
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

// OK with folders that cannot be made (one below a plain file, one in a folder the user
// may not write): each is named with the system's reason, the others are made, and the
// dialog stays open on the page, which is invalid, as Cancel would leave it.
TEST_F(GlbEditTest, FoldersThatCannotBeMadeAreNamedAndTheDialogStaysOpen)
{
    if (RanAsOtherUser())
        return;
    Open("[System]\r\nLdfDir=Plain\\Docs\r\nGrpDir=Locked\\Groups\r\nMacroDir=Fine\\Macros\r\n");
    TFormGlbEdit dlg;
    auto *pathes = Page<TFrGlbCfgPathes>(dlg);
    const QString underFile = pathes->Resolved(pfLdfDir);
    const QString locked = pathes->Resolved(pfGroupDir);
    const QString fine = pathes->Resolved(pfMacroDir);
    WriteFile(QFileInfo(underFile).absolutePath(), "a plain file");
    const QString lockedParent = QFileInfo(locked).absolutePath();
    ASSERT_TRUE(QDir().mkpath(lockedParent));
    ASSERT_TRUE(QFile::setPermissions(lockedParent, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    pathes->ConfirmCreate = [](const QString &, const QString &) { return true; };
    QString title, told;
    pathes->TellNotCreated = [&](const QString &Title, const QString &Text) {
        title = Title;
        told = Text;
    };
    dlg.show();
    dlg.SetSelectedFrame(0);
    dlg.OkButton()->click();
    QFile::setPermissions(lockedParent, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.CurrentFrame(), pathes);
    EXPECT_EQ(title, pathes->FrameCaption());
    const QStringList lines = told.split(u'\n');
    ASSERT_EQ(lines.size(), 2) << told.toStdString();
    // Where a file stands, that is the reason (the system said "File exists", in English).
    EXPECT_TRUE(told.contains(QStringLiteral("LDF-Dateien: Verzeichnis kann nicht angelegt werden: ") + underFile
        + QStringLiteral(" (an der Stelle des Verzeichnisses ") + QFileInfo(underFile).absolutePath()
        + QStringLiteral(" steht eine Datei)")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(locked + QStringLiteral(" (Permission denied)"))) << told.toStdString();
    EXPECT_TRUE(QFileInfo(fine).isDir());
    EXPECT_FALSE(QFileInfo::exists(locked));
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

// The settings opened at level 2, then the control's log-in ends while they are open
// (the level falls to 7), or the control stops answering: the pages, OK and Apply are
// greyed with the reason, and an OK at that moment changes no machine value (the INI
// file stays as it was, also across a restart). Cancel still closes; the level back at
// 2 opens the pages again.
TEST_F(GlbEditTest, TheLevelDroppingWhileTheDialogIsOpenGreysItAndOkChangesNothing)
{
    Open("[Machines]\r\nList=Sample,SampleXL\r\nSelected=1\r\n[Sample]\r\nKennung=Sample.OvMDF\r\nExt=SPF\r\n"
         "[SampleXL]\r\nKennung=SampleXL.OvMDF\r\nExt=SPF\r\n");
    QDir().mkpath(Path("A/LDF"));
    struct TLevel {
        ~TLevel() { Access().SetAccessLevel(2); }
    } level;
    Access().SetAccessLevel(2);
    const QByteArray before = ReadFile(IniName());
    const int selected = GlbCfgMachine()->Selected();
    for (const bool absent : { false, true }) {
        SCOPED_TRACE(absent ? "the control stops answering" : "the level falls to 7");
        std::unique_ptr<TdmGlobalStore> store;
        if (absent)
            store = std::make_unique<TdmGlobalStore>(nullptr, Path("A/bin/Prog"));
        TFormGlbEdit dlg;
        CreateFolders(dlg);
        QStringList told;
        dlg.TellUser = [&told](const QString &Text) { told << Text; };
        TFrGlbCfgMachine *machines = Page<TFrGlbCfgMachine>(dlg);
        ASSERT_NE(machines, nullptr);
        ASSERT_EQ(machines->List()->count(), 2);
        EXPECT_TRUE(machines->isEnabled());
        EXPECT_TRUE(dlg.OkButton()->isEnabled());
        // The operator chooses the other machine, then the control's log-in ends.
        machines->List()->item(1)->setCheckState(Qt::Checked);
        machines->ExtField()->setText("MPF");
        if (absent) {
            store->SetControlAbsent(true);
            store->UpdateActions();
        } else {
            Access().SetAccessLevel(7);
        }
        for (TFrGlbCfgBase *page : dlg.CfgFrames())
            EXPECT_FALSE(page->isEnabled()) << page->FrameCaption().toStdString();
        EXPECT_FALSE(dlg.OkButton()->isEnabled());
        EXPECT_FALSE(dlg.ApplyButton()->isEnabled());
        EXPECT_TRUE(dlg.CancelButton()->isEnabled());
        EXPECT_TRUE(dlg.ReadOnlyNote().contains(absent ? "Steuerung antwortet" : "jetzt Stufe 7"))
            << dlg.ReadOnlyNote().toStdString();
        // An OK (or Apply) at that moment: nothing taken, the operator told why.
        dlg.ActOKExecute();
        dlg.ActApplyExecute();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        ASSERT_EQ(told.size(), 2);
        EXPECT_TRUE(told.first().contains("nicht geändert")
            && told.first().contains(absent ? "Steuerung antwortet" : "jetzt Stufe 7"))
            << told.first().toStdString();
        EXPECT_EQ(GlbCfgMachine()->Selected(), selected);
        EXPECT_EQ(GlbCfgMachine()->Items(0)->Ext(), "SPF");
        EXPECT_EQ(ReadFile(IniName()), before);
        // The level (the control) back: the pages open again.
        if (absent) {
            store->SetControlAbsent(false);
            store->UpdateActions();
        } else {
            Access().SetAccessLevel(2);
        }
        EXPECT_TRUE(machines->isEnabled());
        EXPECT_TRUE(dlg.OkButton()->isEnabled());
        dlg.CancelButton()->click();
    }
    Reopen();
    EXPECT_EQ(GlbCfgMachine()->Selected(), selected);
    EXPECT_EQ(GlbCfgMachine()->Items(0)->Ext(), "SPF");
}

// The read-only notice names a file the user can make: a user who may not write the
// program's folder is sent to a folder of the user's own, which the program reads too.
TEST_F(GlbEditTest, ReadOnlySettingsNameAFolderTheUserCanWrite)
{
    if (RanAsOtherUser())
        return;
    WriteFile(Path("A/bin/Orvano.ini"), "[System]\r\n");
    ASSERT_TRUE(QFile::setPermissions(Path("A/bin"), QFile::ReadOwner | QFile::ExeOwner));
    GlobalConfigInitialize(Path("A/bin/Prog"));
    const QString suggested = TGlbCfgList::WritableOwnIniFileName(Path("A/bin/Prog"));
    EXPECT_FALSE(suggested.startsWith(Path("A/bin"))) << suggested.toStdString();
    EXPECT_TRUE(QFileInfo(QFileInfo(suggested).absolutePath()).isWritable()) << suggested.toStdString();
    EXPECT_EQ(QFileInfo(suggested).fileName(), "Prog.ini");
    {
        TFormGlbEdit dlg;
        EXPECT_TRUE(dlg.ReadOnlyNote().contains(QDir::toNativeSeparators(suggested))) << dlg.ReadOnlyNote().toStdString();
    }
    // Made there, it is the program's settings file.
    WriteFile(suggested, "[System]\r\n");
    EXPECT_EQ(TGlbCfgList::LocateIniFile(Path("A/bin/Prog.ini")), suggested);
    QFile::remove(suggested);
    GlobalConfigFinalize();
    QFile::setPermissions(Path("A/bin"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The notice's advice followed, as a user who may not write the installation: "Eigene
// Einstellungen anlegen" makes the program's own settings file in the user's folder,
// with what was applied; after a restart the program reads it, writes it, and keeps the
// installation's folders (the configuration with its machine, the documents, the
// pictures): a plain copy there put them below the standard folders, which hold nothing.
// Backups go where the user may write.
TEST_F(GlbEditTest, TheOwnSettingsTheNoticeOffersKeepTheInstallationsFolders)
{
    if (RanAsOtherUser())
        return;
    WriteFile(Path("A/bin/Orvano.ini"),
        "; Default configuration, used "
        "read-only.\r\n[System]\r\nScaling=80\r\n[Machines]\r\nList=Sample\r\n"
        "Selected=1\r\n[Sample]\r\nKennung=Sample.OvMDF\r\nConfig=Sample.OvTCF\r\n");
    WriteFile(Path("A/Conf/Sample.OvMDF"), "machine");
    // Every folder of the settings is there, as an installation makes them.
    for (const char *folder : { "Backup", "Conf/DXF", "Bitmap/Wkz", "Bitmap/Pal", "Bitmap/Prg",
             "Data/Group", "Scripts", "Temp", "Help", "Language" })
        ASSERT_TRUE(QDir().mkpath(Path("A/" + QString::fromLatin1(folder))));
    ASSERT_TRUE(QFile::setPermissions(Path("A/bin"), QFile::ReadOwner | QFile::ExeOwner));
    GlobalConfigInitialize(Path("A/bin/Prog"));
    ASSERT_TRUE(GlbCfgList()->ReadOnly());
    const auto folders = [] {
        const TGlbCfgPathes &pathes = *GlbCfgPathes();
        return QStringList { pathes.FullConfDir(), pathes.FullConfDxfDir(), pathes.FullWkzBmpDir(),
            pathes.FullPalBmpDir(), pathes.FullPrgBmpDir(), pathes.FullLdfDir(),
            pathes.FullMacroDir(), pathes.FullGroupDir(), pathes.FullSplashFile(),
            pathes.FullCutStockFileName() };
    };
    const QStringList installed = folders();
    EXPECT_EQ(QDir::cleanPath(installed[0]), Path("A/Conf"));
    const QString own = TGlbCfgList::WritableOwnIniFileName(Path("A/bin/Prog"));
    {
        TFormGlbEdit dlg;
        QStringList done;
        dlg.TellDone = [&done](const QString &Text) { done << Text; };
        dlg.TellUser = [](const QString &Text) { ADD_FAILURE() << Text.toStdString(); };
        Page<TFrGlbCfgPathes>(dlg)->ConfirmCreate = [](const QString &, const QString &Text) {
            ADD_FAILURE() << Text.toStdString();
            return false;
        };
        dlg.show();
        EXPECT_TRUE(dlg.OwnSettingsButton()->isVisible());
        EXPECT_TRUE(dlg.ReadOnlyNote().contains(QDir::toNativeSeparators(own)))
            << dlg.ReadOnlyNote().toStdString();
        EXPECT_TRUE(dlg.ReadOnlyNote().contains(dlg.OwnSettingsButton()->text()))
            << dlg.ReadOnlyNote().toStdString();
        // OV_SCREENSHOT_DIR receives a picture (run under Xvfb with xcb to look).
        if (const QByteArray dir = qgetenv("OV_SCREENSHOT_DIR"); !dir.isEmpty())
            dlg.grab().save(
                QString::fromLocal8Bit(dir) + QStringLiteral("/settings-readonly-notice.png"));
        Page<TFrGlbCfgSystem>(dlg)->Spin("Scaling")->setValue(90);
        dlg.OwnSettingsButton()->click();
        ASSERT_EQ(done.size(), 1);
        EXPECT_TRUE(done[0].contains(QDir::toNativeSeparators(own))) << done[0].toStdString();
        EXPECT_FALSE(dlg.OwnSettingsButton()->isVisible());
        EXPECT_TRUE(dlg.ReadOnlyNote().contains("Neustart")) << dlg.ReadOnlyNote().toStdString();
        // OV_SCREENSHOT_DIR receives a picture (run under Xvfb with xcb to look).
        if (const QByteArray dir = qgetenv("OV_SCREENSHOT_DIR"); !dir.isEmpty())
            dlg.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/settings-own-made.png"));

        dlg.CancelButton()->click();
    }
    EXPECT_FALSE(ReadFile(own).startsWith(";")) << ReadFile(own).toStdString();
    GlobalConfigFinalize();

    // Restarted.
    GlobalConfigInitialize(Path("A/bin/Prog"));
    EXPECT_EQ(GlbCfgList()->FileName(), own);
    EXPECT_TRUE(GlbCfgList()->WriteRefusal().isEmpty())
        << GlbCfgList()->WriteRefusal().toStdString();
    EXPECT_TRUE(GlbCfgPathes()->ForceStandard());
    const QStringList now = folders();
    for (int i = 0; i < installed.size(); ++i)
        EXPECT_EQ(QDir::cleanPath(now[i]), QDir::cleanPath(installed[i]));
    EXPECT_EQ(QDir::cleanPath(GlbCfgMachine()->MachineFileName()), Path("A/Conf/Sample.OvMDF"));
    EXPECT_EQ(GlbCfgSystem()->Scaling(), 90);
    EXPECT_TRUE(QDir().mkpath(GlbCfgPathes()->FullBackupDir()));
    EXPECT_TRUE(QFileInfo(GlbCfgPathes()->FullBackupDir()).isWritable())
        << GlbCfgPathes()->FullBackupDir().toStdString();
    GlobalConfigFinalize();
    QFile::remove(own);
    QFile::setPermissions(Path("A/bin"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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
    // The default's opening comment, which calls it the read-only default, stays behind.
    WriteFile(Path("A/bin/Orvano.ini"),
        "; Default configuration, used read-only.\r\n; Copied at the first start.\r\n"
        "[System]\r\n; Scaling in percent\r\nScaling=80\r\n");
    EXPECT_EQ(TGlbCfgList::CreateOwnIniFile(Path("A/bin/Prog")), Path("A/bin/Prog.ini"));
    EXPECT_EQ(ReadFile(Path("A/bin/Prog.ini")), "[System]\r\n; Scaling in percent\r\nScaling=80\r\n");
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

// The program's own settings file marked read-only: the dialog says so at once, naming
// the file; OK is disabled, and Apply (which still takes the pages into the settings for
// this run) says that nothing was saved. The file stays as it was.
TEST_F(GlbEditTest, AReadOnlySettingsFileIsNoticedAndNothingClaimsSuccess)
{
    Open("[System]\r\nCapture=5\r\n");
    // Once written by the program, so that a write would change nothing but the value.
    {
        TFormGlbEdit dlg;
        CreateFolders(dlg);
        dlg.OkButton()->click();
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
    }
    const QByteArray before = ReadFile(IniName());
    ASSERT_TRUE(QFile::setPermissions(IniName(), QFile::ReadOwner | QFile::ReadGroup));
    TFormGlbEdit dlg;
    CreateFolders(dlg);
    QStringList told;
    dlg.TellUser = [&](const QString &Text) { told << Text; };
    const QString file = QDir::toNativeSeparators(IniName());
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    EXPECT_TRUE(dlg.ReadOnlyNote().contains(file)) << dlg.ReadOnlyNote().toStdString();

    Page<TFrGlbCfgSystem>(dlg)->Spin("Capture")->setValue(33);
    dlg.ApplyButton()->click();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains("nicht gespeichert")) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(file)) << told[0].toStdString();
    EXPECT_EQ(GlbCfgSystem()->Capture(), 33); // for this run
    // OK reached all the same (Enter on a disabled button does not): not closed.
    dlg.ActOKExecute();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(told.size(), 2);
    EXPECT_EQ(ReadFile(IniName()), before);
    QFile::setPermissions(IniName(), QFile::ReadOwner | QFile::WriteOwner);
}

// A write that fails (a full disk) is told with the file and the system's reason, and OK
// leaves the dialog open; the file keeps its old content.
TEST_F(GlbEditTest, ASaveThatFailsSaysWhyAndKeepsTheDialogOpen)
{
    const TFullDisk disk;
    if (!disk.Ready())
        GTEST_SKIP() << "needs a file system of its own (root)";
    QDir().mkpath(disk.FilePath("bin"));
    disk.Put("bin/Prog.ini", "[System]\r\nCapture=5\r\n");
    GlobalConfigInitialize(disk.FilePath("bin/Prog"));
    TFormGlbEdit dlg;
    CreateFolders(dlg);
    QStringList told;
    dlg.TellUser = [&](const QString &Text) { told << Text; };
    Page<TFrGlbCfgSystem>(dlg)->Spin("Capture")->setValue(33);
    ASSERT_TRUE(Page<TFrGlbCfgPathes>(dlg)->Validate()); // its folders, while there is room
    disk.Fill();
    dlg.OkButton()->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(disk.FilePath("bin/Prog.ini"))))
        << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(qt_error_string(ENOSPC))) << told[0].toStdString();
    EXPECT_EQ(disk.Get("bin/Prog.ini"), "[System]\r\nCapture=5\r\n");
    GlobalConfigFinalize(); // its last save fails the same way, before the disk goes
}

namespace
{

// Every file and folder below Root with its size, time of change and rights.
QMap<QString, QString> FolderDigests(const QString &Root)
{
    QMap<QString, QString> digests;
    QDirIterator it(Root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        digests.insert(QDir(Root).relativeFilePath(info.filePath()),
            QStringLiteral("%1 %2 %3")
                .arg(info.size())
                .arg(info.lastModified().toMSecsSinceEpoch())
                .arg(int(info.permissions()), 0, 16));
    }
    return digests;
}

// Makes every folder below and at Root read-only (or writable again) for its owner.
void ProtectFolders(const QString &Root, bool Protect)
{
    QStringList folders { Root };
    QDirIterator it(Root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        folders << it.next();
    for (const QString &folder : folders)
        ::chmod(QFile::encodeName(folder).constData(), Protect ? 0555 : 0755);
}

} // namespace

// An installation whose folders the user may not write, in use (its own settings file
// there, read-only) and fresh (only the default, no "Temp" folder): the settings open
// with every page, the work lists among them, say that they are read-only, and nothing
// in the installation changes. The work lists passed through a file in the
// installation's "Temp" folder: "Datei .../Temp/Temp.dat kann nicht gespeichert werden"
// and no dialog.
TEST_F(GlbEditTest, TheSettingsOpenInAnInstallationTheUserMayNotWrite)
{
    if (RanAsOtherUser())
        return;
    const struct {
        const char *What;
        const char *Settings;
        bool Temp;
    } cases[] = { { "in use, with its Temp folder", "A/bin/Prog.ini", true },
        { "fresh, without a Temp folder", "A/bin/Orvano.ini", false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        QDir(Path("A")).removeRecursively();
        WriteFile(Path(c.Settings), "[System]\r\n");
        {
            TWorkListManager lists; // one list with one step, as the program writes them
            lists.AddWorkListEntry("Bohren");
            lists.AddWorkList("100");
            lists.WorkListList().Lists(0)->EntryList().push_back(lists.WorkListEntryList().Entries(0));
            lists.SaveToFile(Path("A/Conf/WorkList.dat"));
        }
        if (c.Temp)
            QDir().mkpath(Path("A/Temp"));
        ProtectFolders(Path("A"), true);
        const QMap<QString, QString> before = FolderDigests(Path("A"));
        GlobalConfigInitialize(Path("A/bin/Prog"));
        {
            TFormGlbEdit dlg;
            EXPECT_FALSE(dlg.OkButton()->isEnabled());
            EXPECT_FALSE(dlg.ReadOnlyNote().isEmpty());
            auto *lists = Page<TFrGlbCfgWorkListManager>(dlg);
            ASSERT_NE(lists, nullptr);
            EXPECT_EQ(lists->Manager().WorkListList().Count(), 1);
            EXPECT_EQ(lists->Manager().WorkListEntryList().Count(), 1);
        }
        GlobalConfigFinalize();
        EXPECT_EQ(FolderDigests(Path("A")), before);
        ProtectFolders(Path("A"), false);
        // The working files went with their folder.
        EXPECT_EQ(FolderDigests(Path("runtime")).keys().filter("worklists"), QStringList());
    }
}

// The DXF page keeps what nobody touched: OK writes the file byte for byte as it was, and
// the stored factor 0.001 and thickness 5.25 stay exact; a factor typed as 0.0254 is
// stored exactly. The panel page keeps its stored precision the same way.
TEST_F(GlbEditTest, OkKeepsTheDxfValuesAsStoredAndTypedExactly)
{
    const TDxfPageRegistered dxf;
    Open("[Dxf]\r\nFactor=0.001\r\nMinHeight=5.25\r\n[Panel]\r\nDX=1234.5678\r\n");
    QDir().mkpath(Path("A/LDF"));
    const auto ok = [&] {
        TFormGlbEdit dlg;
        CreateFolders(dlg);
        EXPECT_EQ(Page<TFrGlbCfgDxf>(dlg)->Factor()->text(), "0.001");
        EXPECT_EQ(Page<TFrGlbCfgDxf>(dlg)->MinHeight()->text(), "5.25");
        dlg.OkButton()->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    };
    ok(); // the first OK writes every page's keys
    const QByteArray written = ReadFile(IniName());
    EXPECT_TRUE(written.contains("Factor=0.001\r\nMinHeight=5.25\r\n")) << written.constData();
    EXPECT_TRUE(written.contains("DX=1234.5678\r\n")) << written.constData();
    EXPECT_EQ(double(GlbCfgDxf()->UnitFactor()), 0.001);
    ok();
    EXPECT_EQ(ReadFile(IniName()).toStdString(), written.toStdString());
    Reopen();
    ok();
    EXPECT_EQ(ReadFile(IniName()).toStdString(), written.toStdString());

    {
        TFormGlbEdit dlg;
        CreateFolders(dlg);
        auto *factor = Page<TFrGlbCfgDxf>(dlg)->Factor();
        factor->selectAll();
        QTest::keyClicks(factor, "0.0254");
        factor->interpretText();
        EXPECT_EQ(factor->value(), 0.0254);
        dlg.OkButton()->click();
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(ReadFile(IniName()).contains("Factor=0.0254\r\n"));
    Reopen();
    EXPECT_EQ(double(GlbCfgDxf()->UnitFactor()), 0.0254);
    EXPECT_EQ(double(GlbCfgDxf()->MinHeight()), 5.25);
    EXPECT_EQ(double(GlbCfgPanel()->DimensionX()), 1234.5678);
}

// Changing "Basis" to an empty folder: OK asks about the folders the new settings point
// to (below the new base), creates those, and nothing in the old base.
TEST_F(GlbEditTest, TheFolderQuestionNamesTheNewFolders)
{
    Open("[System]\r\n");
    QDir().mkpath(Path("New"));
    TFormGlbEdit dlg;
    auto *pathes = Page<TFrGlbCfgPathes>(dlg);
    QString asked;
    pathes->ConfirmCreate = [&](const QString &, const QString &text) {
        asked = text;
        return true;
    };
    pathes->Field(pfBaseDir)->setText(Path("New"));
    // The other fields follow the new base at once.
    EXPECT_EQ(pathes->Resolved(pfLdfDir), Path("New") + "/Data");
    EXPECT_EQ(pathes->Field(pfLdfDir)->toolTip(), Path("New") + "/Data");
    const char *const folders[] = { "Conf", "Conf/DXF", "Bitmap/Wkz", "Bitmap/Pal", "Data",
        "Data/Group", "Scripts", "Backup", "Temp", "Help" };
    // (The pages make some folders of the old settings when they open: work lists.)
    QStringList oldMissing;
    for (const char *folder : folders)
        if (!QFileInfo::exists(Path("A") + "/" + folder))
            oldMissing << folder;
    dlg.OkButton()->click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    for (const char *folder : folders) {
        SCOPED_TRACE(folder);
        EXPECT_TRUE(asked.contains(Path("New") + "/" + folder + "\n")) << asked.toStdString();
        EXPECT_FALSE(asked.contains(Path("A") + "/" + folder + "\n")) << asked.toStdString();
        EXPECT_TRUE(QFileInfo(Path("New") + "/" + folder).isDir());
        if (oldMissing.contains(folder)) {
            EXPECT_FALSE(QFileInfo::exists(Path("A") + "/" + folder));
        }
    }
    EXPECT_TRUE(oldMissing.contains("Help")); // the one the old check created
    EXPECT_EQ(GlbCfgPathes()->FullLdfDir(), Path("New") + "/Data");
    EXPECT_EQ(GlbCfgPathes()->FullHelpDir(), Path("New") + "/Help");
}

// Folder names are shown with "/" whatever they were stored with, and stay as stored
// while nobody changes them; existing folders are painted in the window colour of the
// style, missing ones in yellow.
TEST_F(GlbEditTest, FolderFieldsShowSlashesKeepTheStoredNameAndTheWindowColour)
{
    Open("[System]\r\nLdfDir=Docs\\Sub\r\nConfDxfDir=Conf\\DXF\r\n");
    QDir().mkpath(Path("A/Docs/Sub"));
    QPalette palette = QApplication::palette();
    const QPalette saved = palette;
    palette.setColor(QPalette::Base, QColor(240, 236, 224));
    QApplication::setPalette(palette);
    {
        TFormGlbEdit dlg;
        CreateFolders(dlg);
        auto *pathes = Page<TFrGlbCfgPathes>(dlg);
        EXPECT_EQ(pathes->Field(pfLdfDir)->text(), "Docs/Sub");
        EXPECT_EQ(pathes->Field(pfConfDxfDir)->text(), "Conf/DXF");
        EXPECT_FALSE(pathes->IsMarkedMissing(pfLdfDir));
        EXPECT_EQ(pathes->Field(pfLdfDir)->palette().color(QPalette::Base), QColor(240, 236, 224));
        EXPECT_TRUE(pathes->IsMarkedMissing(pfConfDxfDir));
        EXPECT_EQ(pathes->Field(pfConfDxfDir)->palette().color(QPalette::Base), QColor(Qt::yellow));
        dlg.OkButton()->click();
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
    }
    QApplication::setPalette(saved);
    const QByteArray ini = ReadFile(IniName());
    EXPECT_TRUE(ini.contains("LdfDir=Docs\\Sub\r\n")) << ini.constData();
    EXPECT_TRUE(ini.contains("ConfDxfDir=Conf\\DXF\r\n")) << ini.constData();
}

// The dialog's place and size are kept in the program's settings file under
// "TFormGlbEdit" and used the next time it opens.
TEST_F(GlbEditTest, PlaceAndSizeAreKept)
{
    Open();
    TMemIniFile state(Path("A/bin/Prog.cfg"));
    QSize size;
    {
        TFormGlbEdit dlg(nullptr, nullptr, nullptr, &state);
        dlg.show();
        size = dlg.size() + QSize(40, 30);
        dlg.resize(size);
        QApplication::processEvents();
        dlg.reject();
    }
    EXPECT_EQ(state.ReadInteger("TFormGlbEdit", "Width", 0), size.width());
    EXPECT_EQ(state.ReadInteger("TFormGlbEdit", "Height", 0), size.height());
    TFormGlbEdit again(nullptr, nullptr, nullptr, &state);
    EXPECT_EQ(again.size(), size);
}

// A place stored on a larger screen, partly beyond this screen's edge: the dialog opens
// inside the screen with its size kept.
TEST_F(GlbEditTest, AStoredPlaceBeyondTheScreensEdgeIsMovedOntoIt)
{
    Open();
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    TMemIniFile state(Path("A/bin/Prog.cfg"));
    QSize size;
    {
        TFormGlbEdit dlg(nullptr, nullptr, nullptr, &state);
        size = dlg.size();
    }
    state.WriteInteger("TFormGlbEdit", "Width", size.width());
    state.WriteInteger("TFormGlbEdit", "Height", size.height());
    state.WriteInteger("TFormGlbEdit", "Left", room.right() - size.width() + 9); // 8 px beyond
    state.WriteInteger("TFormGlbEdit", "Top", room.bottom() - size.height() + 9);
    TFormGlbEdit dlg(nullptr, nullptr, nullptr, &state);
    EXPECT_EQ(dlg.size(), size);
    EXPECT_TRUE(room.contains(dlg.geometry())) << dlg.geometry().x() << "," << dlg.geometry().y();
}

// Every "..." on the folders page opens its picker at the size of the program's other file
// dialogs (Qt's own opened at about 620 x 410 and cut the path): a folder's the folder
// picker, folders only, a file's the dialog for an existing file; cancelled, the field
// stays as it was.
TEST_F(GlbEditTest, TheFoldersPagesPickersOpenAtTheFileDialogSize)
{
    Open("[System]\r\n");
    QDir().mkpath(Path("A/Data"));
    TFormGlbEdit dlg;
    auto *pathes = Page<TFrGlbCfgPathes>(dlg);
    pathes->show();
    // The "..." in the row of a field.
    const auto button = [pathes](const QLineEdit *Field) -> QToolButton * {
        for (const QFormLayout *form : pathes->findChildren<QFormLayout *>())
            for (int row = 0; row < form->rowCount(); ++row)
                if (QLayoutItem *item = form->itemAt(row, QFormLayout::FieldRole); item && item->layout()) {
                    const QLayout *line = item->layout();
                    if (line->count() == 2 && line->itemAt(0)->widget() == Field)
                        return qobject_cast<QToolButton *>(line->itemAt(1)->widget());
                }
        return nullptr;
    };
    const TPathesField folders[] = { pfBaseDir, pfBackupDir, pfConfDir, pfConfDxfDir, pfTempDir,
        pfWkzBmpDir, pfPalBmpDir, pfLdfDir, pfHelpDir, pfGroupDir, pfMacroDir };
    const TPathesField files[] = { pfWorkListName, pfUserPalette, pfGlobalFunctionsName,
        pfGlobalVariablesName, pfBarcodeScriptName, pfDefaultStyleName, pfCutStockFileName };
    std::vector<std::pair<TPathesField, bool>> fields;
    for (const TPathesField field : folders)
        fields.emplace_back(field, true);
    for (const TPathesField field : files)
        fields.emplace_back(field, false);
    for (const auto &[field, isFolder] : fields) {
        QLineEdit *edit = pathes->Field(field);
        ASSERT_NE(edit, nullptr);
        SCOPED_TRACE(edit->objectName().toStdString());
        QToolButton *dots = button(edit);
        ASSERT_NE(dots, nullptr);
        const QString before = edit->text();
        const TOpenedFileDialog dialog = OpenedFileDialog([dots] { dots->click(); });
        ASSERT_TRUE(dialog.Opened);
        EXPECT_GE(dialog.Size.width(), LeastFileDialogSize().width());
        EXPECT_GE(dialog.Size.height(), LeastFileDialogSize().height());
        EXPECT_EQ(dialog.Mode, isFolder ? QFileDialog::Directory : QFileDialog::ExistingFile);
        EXPECT_EQ(dialog.DirsOnly, isFolder);
        EXPECT_EQ(dialog.Accept, QFileDialog::AcceptOpen);
        EXPECT_EQ(edit->text(), before);
    }
    // The documents' folder exists: the picker opens in it.
    const TOpenedFileDialog ldf = OpenedFileDialog([&] { button(pathes->Field(pfLdfDir))->click(); });
    EXPECT_EQ(ldf.Directory, QDir(pathes->Resolved(pfLdfDir)).absolutePath());
}
