// The edit dialog on the sample machine: Cancel brings back the object and the tools
// in its places, OK keeps the changes, and only users who may edit get an OK button.

#include "MachineConfig/Editor/Gui/FCfgCustomEdit.h"

#include "Common/EkComponentStream.h"
#include "Common/EkStreamText.h"
#include "Common/OvAccess.h"
#include "EditorTestFrames.h"
#include "GlobalConfig/Gui/DGlobalStore.h"
#include "MachineConfig/Editor/Gui/OvCfgEditFrameRegistration.h"
#include "MachineConfig/Editor/Gui/RCfgEditCustomTool.h"
#include "MachineConfig/Editor/Gui/RCfgEditMachine.h"
#include "MachineConfig/Editor/Gui/RCfgFrameCollection.h"
#include "MachineConfig/Editor/OvCfgEditSnapshot.h"
#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgToolFitting.h"
#include "MachineConfig/Types/OvCfgToolInterfaces.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"
#include "MachineConfig/Types/OvToolLoader.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{
// The sample machine with its palette and fitting, and the caption frame registered
// for its drilling unit.
class TSampleEditFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString config = QStringLiteral(OV_TESTDATA_DIR "/sample/config/");
        Loader.LoadConfiguration(config + "Sample.OvMDF", config + "Sample.OvTLS", config + "Sample.OvTCF");
        ForEachInTree(dynamic_cast<IInterface *>(Loader.Machine()), [this](IInterface *Obj) {
            if (auto *unit = dynamic_cast<TDrillingUnit *>(Obj))
                Unit = unit;
        });
        ASSERT_NE(Unit, nullptr);
        EditFrameClassList().RegisterEditFrameClass(&TDrillingUnit::staticMetaObject,
                                                    &TFrCaptionEdit::staticMetaObject);
    }
    void TearDown() override
    {
        EditFrameClassList().UnregisterEditFrameClass(&TFrCaptionEdit::staticMetaObject);
        Access().SetAccessLevel(2);
    }

    QStringList Fitting()
    {
        QStringList lines;
        WriteToolFitting(lines, Unit);
        return lines;
    }

    // Changes what a user could change in the dialog: the caption in the frame, a value
    // that was at its default, a tool and a child unit.
    void ChangeEverything(TFormCfgCustomEdit &Dialog)
    {
        auto *frame = qobject_cast<TFrCaptionEdit *>(Dialog.EditFrame());
        ASSERT_NE(frame, nullptr);
        frame->Edit->setText(QStringLiteral("Neuer Bohrkopf"));
        frame->SaveData();
        Unit->GeoObject()->SetOffsetZ(33);
        for (int i = 0; i < Unit->SubItemCount(); ++i)
            if (auto *place = Supports<IAbstractPlace>(Unit->GetSubItem(i)); place && place->GetAbstractTool()) {
                place->SetAbstractTool(nullptr);
                break;
            }
        Unit->DeleteItem(Unit->SubItemCount() - 1); // the saw spindle
    }

    TToolFileLoader Loader;
    TDrillingUnit *Unit = nullptr;
};

// While it lives, the program's frames replace the fixture's caption frame for the
// drilling unit.
struct TProgramEditFrames {
    TProgramEditFrames()
    {
        EditFrameClassList().UnregisterEditFrameClass(&TFrCaptionEdit::staticMetaObject);
        RegisterConfigEditFrames();
    }
    ~TProgramEditFrames()
    {
        UnregisterConfigEditFrames();
        EditFrameClassList().RegisterEditFrameClass(&TDrillingUnit::staticMetaObject,
                                                    &TFrCaptionEdit::staticMetaObject);
    }
    TProgramEditFrames(const TProgramEditFrames &) = delete;
    TProgramEditFrames &operator=(const TProgramEditFrames &) = delete;
};
} // namespace

TEST_F(TSampleEditFixture, CancelRestoresObjectAndFitting)
{
    const QByteArray before = ComponentToData(*Unit);
    const QStringList fitting = Fitting();
    ASSERT_FALSE(fitting.isEmpty());
    TFormCfgCustomEdit dialog;
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(dialog.OkButton()->isVisible());
        EXPECT_EQ(dialog.windowTitle(), "Bohrkopf [ Bohraggregat ]");
        ChangeEverything(dialog);
        EXPECT_NE(ComponentToData(*Unit), before);
        dialog.CancelButton()->click();
    });
    EXPECT_FALSE(dialog.EditData(Unit));
    EXPECT_EQ(QString::fromUtf8(ComponentToData(*Unit, true)), QString::fromUtf8(ObjectBinaryToText(before)));
    EXPECT_EQ(Fitting(), fitting);
    EXPECT_EQ(dialog.EditFrame(), nullptr); // unbound after the edit
}

TEST_F(TSampleEditFixture, OkKeepsTheChanges)
{
    TFormCfgCustomEdit dialog;
    QTimer::singleShot(0, &dialog, [&] {
        ChangeEverything(dialog);
        dialog.OkButton()->click();
    });
    EXPECT_TRUE(dialog.EditData(Unit));
    EXPECT_EQ(Unit->Caption(), "Neuer Bohrkopf");
    EXPECT_DOUBLE_EQ(Unit->GeoObject()->OffsetZ(), 33);
}

TEST_F(TSampleEditFixture, WithoutEditRightsThereIsNoOk)
{
    Access().SetAccessLevel(4);
    const QByteArray before = ComponentToData(*Unit);
    TFormCfgCustomEdit dialog;
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_FALSE(dialog.OkButton()->isVisible());
        ChangeEverything(dialog);
        dialog.reject(); // closing the window
    });
    EXPECT_FALSE(dialog.EditData(Unit));
    EXPECT_EQ(ComponentToData(*Unit), before);
}

// The dialog opened at level 2, then the control's log-in ends (level 7) or the control
// stops answering: an OK at that moment takes nothing of it and says why, as a save of
// the configuration window does; Cancel leaves with the object as it was.
TEST_F(TSampleEditFixture, AnOkAfterTheLevelOrTheControlWentTakesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TdmGlobalStore store(nullptr, dir.filePath(QStringLiteral("Prog")));
    struct TCase {
        const char *What;
        int Level;
        bool Absent;
        const char *Why;
    };
    for (const TCase &c : { TCase { "the log-in ends", 7, false, "(jetzt Stufe 7)" },
             TCase { "the control stops answering", 2, true, "wenn die Steuerung antwortet" } }) {
        SCOPED_TRACE(c.What);
        Access().SetAccessLevel(2);
        store.SetControlAbsent(false);
        const QByteArray before = ComponentToData(*Unit);
        const QStringList fitting = Fitting();
        TFormCfgCustomEdit dialog;
        QStringList told;
        dialog.ShowInputRefusal = [&told](const QString &Text) { told << Text; };
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_TRUE(dialog.OkButton()->isVisible());
            ChangeEverything(dialog);
            Access().SetAccessLevel(c.Level);
            store.SetControlAbsent(c.Absent);
            store.UpdateActions();
            dialog.OkButton()->click();
            EXPECT_TRUE(dialog.isVisible());
            dialog.CancelButton()->click();
        });
        EXPECT_FALSE(dialog.EditData(Unit));
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(QStringLiteral("nicht übernommen"))
            && told[0].contains(QString::fromUtf8(c.Why)))
            << told[0].toStdString();
        EXPECT_EQ(ComponentToData(*Unit), before);
        EXPECT_EQ(Fitting(), fitting);
    }
    store.SetControlAbsent(false);
}

TEST_F(TSampleEditFixture, ObjectsWithoutAFrame)
{
    EXPECT_FALSE(EditConfigData(nullptr));
    EXPECT_TRUE(HasEditFrame(Unit));
    TCircularMagazine magazine;
    EXPECT_FALSE(HasEditFrame(&magazine));
    TFormCfgCustomEdit dialog;
    EXPECT_THROW(dialog.SetData(&magazine), EAssertionFailed);
}

// The snapshot alone: a value changed from its default comes back to the default (the
// stream leaves defaults out, so only a reset brings them back).
TEST(ConfigEditSnapshot, DefaultsComeBack)
{
    TDrillingUnit unit;
    unit.SetCaption(QStringLiteral("A"));
    TConfigEditSnapshot snapshot;
    snapshot.Take(&unit);
    unit.SetCaption(QStringLiteral("B"));
    unit.GeoObject()->SetOffsetX(12);
    unit.SetEnabled(!unit.GetEnabled());
    const bool enabled = !unit.GetEnabled();
    snapshot.Restore();
    EXPECT_EQ(unit.Caption(), "A");
    EXPECT_DOUBLE_EQ(unit.GeoObject()->OffsetX(), 0);
    EXPECT_EQ(unit.GetEnabled(), enabled);
}

// A tool of the sample machine edited in its frame and left with Cancel: description,
// speed and the tool's place come back.
TEST_F(TSampleEditFixture, EditAToolAndCancel)
{
    const TProgramEditFrames registered;
    TAbstractTool *tool = nullptr;
    IInterface *host = nullptr;
    ForEachInTree(dynamic_cast<IInterface *>(Loader.Machine()), [&](IInterface *Obj) {
        auto *place = Supports<ICfgToolHost>(Obj);
        auto *cutter = place ? dynamic_cast<TCylinderTool *>(place->GetAbstractTool()) : nullptr;
        if (cutter && !tool) {
            tool = cutter;
            host = Obj;
        }
    });
    ASSERT_NE(tool, nullptr);
    const QByteArray before = ComponentToData(*tool);
    const QString description = tool->GetDescription();
    TFormCfgCustomEdit dialog;
    QTimer::singleShot(0, &dialog, [&] {
        auto *frame = qobject_cast<TFrCfgEditCustomTool *>(dialog.EditFrame());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->DescriptionEdit()->text(), description);
        EXPECT_FALSE(frame->PageControl()->isTabEnabled(frame->UserDataPageIndex()));
        frame->DescriptionEdit()->setFocus();
        frame->DescriptionEdit()->selectAll();
        QTest::keyClicks(frame->DescriptionEdit(), QStringLiteral("Anders"));
        QTest::keyClick(frame->DescriptionEdit(), Qt::Key_Return);
        EXPECT_EQ(tool->GetDescription(), "Anders"); // written on leaving the field
        // A new tool identifier opens the operating values; blanks do not.
        tool->SetToolId(QStringLiteral("  "));
        EXPECT_FALSE(frame->PageControl()->isTabEnabled(frame->UserDataPageIndex()));
        tool->SetToolId(QStringLiteral("R42"));
        EXPECT_TRUE(frame->PageControl()->isTabEnabled(frame->UserDataPageIndex()));
        tool->SetSpeed(1234);
        dialog.CancelButton()->click();
    });
    EXPECT_FALSE(dialog.EditData(tool));
    EXPECT_EQ(tool->GetDescription(), description);
    EXPECT_EQ(ComponentToData(*tool), before);
    EXPECT_EQ(Supports<ICfgToolHost>(host)->GetAbstractTool(), static_cast<IAbstractTool *>(tool));
}

// The dialog grows around the frame it shows: the machine of the sample in its frame
// opens at least as large as the frame asks for, every group caption readable.
TEST_F(TSampleEditFixture, TheDialogGrowsAroundTheMachineFrame)
{
    const TProgramEditFrames registered;
    TFormCfgCustomEdit dialog;
    bool checked = false;
    QTimer::singleShot(0, &dialog, [&] {
        ASSERT_NE(dialog.EditFrame(), nullptr);
        QApplication::processEvents();
        const QSize frameHint = dialog.EditFrame()->sizeHint().expandedTo(dialog.EditFrame()->minimumSizeHint());
        EXPECT_GE(dialog.EditFrame()->width(), frameHint.width());
        EXPECT_GE(dialog.EditFrame()->height(), frameHint.height());
        EXPECT_GE(dialog.width(), dialog.minimumSizeHint().width());
        EXPECT_GE(dialog.height(), dialog.minimumSizeHint().height());
        for (QGroupBox *group : dialog.EditFrame()->findChildren<QGroupBox *>()) {
            if (!group->isVisibleTo(&dialog) || group->title().isEmpty())
                continue;
            EXPECT_GE(group->width(), group->fontMetrics().horizontalAdvance(group->title())) << group->title().toStdString();
        }
        checked = true;
        dialog.CancelButton()->click();
    });
    EXPECT_FALSE(dialog.EditData(dynamic_cast<IInterface *>(Loader.Machine())));
    EXPECT_TRUE(checked);
}

// Every edit dialog of the sample machine fits the screen it opens on, however tall its
// frame: the frame scrolls, and OK and Abbruch stay inside the screen ("Frässpindel" has
// a frame taller than many screens). The name under "Bezeichnung" shows from its start.
TEST_F(TSampleEditFixture, EveryDialogFitsTheScreenWithItsButtonsInView)
{
    const TProgramEditFrames registered;
    // Abbruch rebuilds an object's units: each dialog's object is looked up afresh.
    const auto editable = [this] {
        std::vector<IInterface *> objects;
        ForEachInTree(dynamic_cast<IInterface *>(Loader.Machine()), [&objects](IInterface *Obj) {
            if (HasEditFrame(Obj))
                objects.push_back(Obj);
        });
        return objects;
    };
    const size_t count = editable().size();
    ASSERT_GE(count, 10u);
    bool sawSpindle = false;
    int captions = 0;
    for (size_t i = 0; i < count; ++i) {
        const std::vector<IInterface *> objects = editable();
        ASSERT_EQ(objects.size(), count);
        IInterface *obj = objects[i];
        auto *caption = Supports<IEditCaption>(obj);
        const QString name = caption ? caption->GetEditCaption() : QString();
        SCOPED_TRACE(name.toStdString());
        sawSpindle = sawSpindle || name == QStringLiteral("Frässpindel");
        TFormCfgCustomEdit dialog;
        bool checked = false;
        QTimer::singleShot(0, &dialog, [&] {
            QApplication::processEvents();
            for (QLineEdit *edit : dialog.findChildren<QLineEdit *>(QStringLiteral("edtCaption"))) {
                if (!edit->isVisible())
                    continue;
                EXPECT_EQ(edit->cursorPosition(), 0) << edit->text().toStdString();
                ++captions;
            }
            const QRect screen = dialog.screen()->availableGeometry();
            EXPECT_TRUE(screen.contains(dialog.frameGeometry()))
                << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height() << " on "
                << screen.width() << "x" << screen.height();
            for (QPushButton *button : { dialog.OkButton(), dialog.CancelButton() }) {
                EXPECT_TRUE(button->isVisible());
                const QRect inDialog(button->mapTo(&dialog, QPoint(0, 0)), button->size());
                EXPECT_TRUE(dialog.rect().contains(inDialog)) << button->text().toStdString();
            }
            checked = true;
            dialog.CancelButton()->click();
        });
        EXPECT_FALSE(dialog.EditData(obj));
        EXPECT_TRUE(checked);
    }
    EXPECT_TRUE(sawSpindle);
    EXPECT_GT(captions, 0);
}

// The dialog of a tool holder in the magazine is small; its name ("HSK-F63 Schaftfräser
// Z2 20" under "Bezeichnung") still shows whole, from its first letter.
TEST_F(TSampleEditFixture, AToolHoldersNameShowsWhole)
{
    const TProgramEditFrames registered;
    TToolHolder *holder = nullptr;
    ForEachInTree(dynamic_cast<IInterface *>(Loader.Machine()), [&holder](IInterface *Obj) {
        auto *place = Supports<ICfgToolHost>(Obj);
        if (auto *found = place ? dynamic_cast<TToolHolder *>(place->GetAbstractTool()) : nullptr; found && !holder)
            holder = found;
    });
    ASSERT_NE(holder, nullptr);
    ASSERT_GT(holder->GetEditCaption().size(), 20);
    TFormCfgCustomEdit dialog;
    bool checked = false;
    QTimer::singleShot(0, &dialog, [&] {
        QApplication::processEvents();
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("edtCaption"));
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isVisible());
        EXPECT_EQ(edit->text(), holder->GetEditCaption());
        EXPECT_EQ(edit->cursorPosition(), 0);
        // The text with the edit's frame and inner margins fits its width.
        const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()) + 2 * frame + 4, edit->width())
            << edit->width();
        checked = true;
        dialog.CancelButton()->click();
    });
    EXPECT_FALSE(dialog.EditData(holder));
    EXPECT_TRUE(checked);
}

// The machine dialog opens on its general page and grows to show each page of rows
// chosen afterwards: the zero points' last columns ("Aktiv", "ModeID") and the axes'
// "Modulo" are in view without scrolling where the screen has the room, and the dialog
// never leaves the screen (where the room is short, it is as wide as the screen and the
// rows scroll).
TEST_F(TSampleEditFixture, TheMachineDialogGrowsToShowEachPageOfRows)
{
    const TProgramEditFrames registered;
    TFormCfgCustomEdit dialog;
    bool checked = false;
    QTimer::singleShot(0, &dialog, [&] {
        auto *machine = qobject_cast<TFrCfgEditMachine *>(dialog.EditFrame());
        ASSERT_NE(machine, nullptr);
        ASSERT_GT(machine->GroupCount(), 1);
        const struct
        {
            int Group, Item;
            const char *Page;
        } pages[] = { { 0, 1, "Achsen" }, { 1, 1, "Felder" }, { 1, 2, "Anschläge" }, { 1, 3, "Konsolen" } };
        for (const auto &page : pages) {
            SCOPED_TRACE(page.Page);
            machine->SelectGroupItem(page.Group, page.Item);
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            auto *rows = qobject_cast<TFrCfgFrameCollection *>(machine->EditFrame());
            ASSERT_NE(rows, nullptr);
            ASSERT_GT(rows->RowCount(), 0);
            const QRect screen = dialog.screen()->availableGeometry();
            EXPECT_TRUE(screen.contains(dialog.frameGeometry()))
                << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height() << " on "
                << screen.width() << "x" << screen.height();
            auto *scroll = rows->findChild<QScrollArea *>(QStringLiteral("ScrollBox"));
            ASSERT_NE(scroll, nullptr);
            // Scrolling sideways only where the screen is too narrow for the rows.
            if (scroll->horizontalScrollBar()->maximum() > 0) {
                EXPECT_GE(dialog.frameGeometry().width(), screen.width() - 1)
                    << "rows of " << rows->RowsWidth() << " px scroll in a dialog " << dialog.width() << " px wide";
            }
        }
        checked = true;
        dialog.CancelButton()->click();
    });
    EXPECT_FALSE(dialog.EditData(dynamic_cast<IInterface *>(Loader.Machine())));
    EXPECT_TRUE(checked);
}
