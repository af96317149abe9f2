/*
 * Runs EditActionData and the registry of edit forms with a form that only counts its hook calls,
 * so a test can tell whether a dialog loaded, saved or restored. An answer has to be queued with
 * AnswerNextDialog before the call that opens the dialog, because that call blocks until the
 * dialog closes. The fixture clears the shared counts before a test and empties the registry after
 * it.
 */
#include "Common/Gui/FEditActionBase.h"

#include "Common/OvActionTypes.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

// Records what the edit dialog was asked to do.
struct TCalls {
    int Loads = 0, Saves = 0, Restores = 0;
    QPoint ShownAt;
};
// Global because the factory creates the form and the tests never hold a pointer to it.
TCalls Calls;

class TTestEditForm : public TFormEditActionBase
{
public:
    using TFormEditActionBase::TFormEditActionBase;

protected:
    void LoadData() override { ++Calls.Loads; }
    void SaveData() override { ++Calls.Saves; }
    void RestoreData() override { ++Calls.Restores; }
};

// Answers the next modal dialog with OK or Cancel once it is shown.
void AnswerNextDialog(bool Ok)
{
    // The zero timer fires only once an event loop runs, here the dialog's own. Ok is captured by
    // value, as this function has returned by then.
    QTimer::singleShot(0, [Ok] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        Calls.ShownAt = dialog->pos();
        Ok ? dialog->accept() : dialog->reject();
    });
}

class EditActionTest : public ::testing::Test
{
protected:
    void SetUp() override { Calls = {}; }
    void TearDown() override
    {
        // Removes just these two pairs: a test that registers under another owner or class must
        // unregister that itself, or the count never reaches 0 and this loop does not end.
        while (EditActionFormCount() > 0) {
            UnregisterEditActionForm("first", "TEditableAction");
            UnregisterEditActionForm("second", "TEditableAction");
        }
    }
    static TEditActionFormFactory Factory()
    {
        return [](QWidget *parent) { return new TTestEditForm(parent); };
    }
};

} // namespace

TEST_F(EditActionTest, OkSavesCancelRestores)
{
    RegisterEditActionForm("first", Factory(), "TEditableAction");
    TEditableAction action;
    AnswerNextDialog(true);
    EXPECT_TRUE(EditActionData(&action, 10, 10));
    EXPECT_EQ(Calls.Loads, 1);
    EXPECT_EQ(Calls.Saves, 1);
    AnswerNextDialog(false);
    EXPECT_FALSE(EditActionData(&action, 10, 10));
    EXPECT_EQ(Calls.Restores, 1);
    EXPECT_EQ(Calls.Loads, 2);
}

TEST_F(EditActionTest, LookUpByExactClassFirstRegistrationWins)
{
    QAction plain;
    EXPECT_FALSE(EditActionData(&plain, 0, 0)); // nothing registered for it
    RegisterEditActionForm("first", Factory(), "TEditableAction");
    RegisterEditActionForm("second", Factory(), "teditableaction");
    UnregisterEditActionForm("second", "TEditableAction"); // the first entry is not its own
    EXPECT_EQ(EditActionFormCount(), 2);
    UnregisterEditActionForm("first", "TEditableAction");
    EXPECT_EQ(EditActionFormCount(), 1);
    // A registration for an ancestor does not apply.
    RegisterEditActionForm("first", Factory(), "QAction");
    TEditableAction editable;
    TImageFileAction image;
    AnswerNextDialog(true);
    // Only the entry of "second" is left for this class, registered in lower case, so the lookup
    // ignores case.
    EXPECT_TRUE(EditActionData(&editable, 0, 0));
    EXPECT_FALSE(EditActionData(&image, 0, 0));
    UnregisterEditActionForm("first", "QAction");
}

TEST_F(EditActionTest, TheDialogStaysOnTheScreenAndEditableActionsReachIt)
{
    RegisterEditActionForm("first", Factory(), "TEditableAction");
    InstallEditActionHandler();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    TEditableAction action;
    AnswerNextDialog(true);
    EXPECT_TRUE(action.EditData(screen.right() - 5, screen.bottom() - 5));
    // QRect::right() is the last pixel inside, hence the + 1. On a screen 1920 wide from 0 the
    // dialog is asked for at 1914, but its x may be at most 1920 - 425 = 1495.
    EXPECT_LE(Calls.ShownAt.x() + 425, screen.right() + 1);
    EXPECT_LE(Calls.ShownAt.y() + 211, screen.bottom() + 1);
    EditActionHandler = nullptr;
}
