#include "Common/Gui/EkCloseApplication.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMainWindow>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

class TGuardedForm : public QMainWindow
{
public:
    bool Refuse = true;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (Refuse)
            event->ignore();
        else
            QMainWindow::closeEvent(event);
    }
};

} // namespace

TEST(CloseApplication, ClosesTheMainFormWhenItAgrees)
{
    EXPECT_FALSE(CloseApplication(nullptr));
    TGuardedForm form;
    form.show();
    EXPECT_FALSE(CloseApplication(&form));
    EXPECT_TRUE(form.isVisible());
    form.Refuse = false;
    EXPECT_TRUE(CloseApplication(&form));
    EXPECT_FALSE(form.isVisible());
}

// Closing the main form ends the program only when it and every other open window agree;
// the program ends (the event loop returns 0) instead of running on with the editor.
TEST(CloseApplication, ClosingTheMainFormEndsTheProgramWithTheOtherWindows)
{
    struct {
        const char *Name;
        bool MainRefuses;
        bool OtherRefuses;
        bool Quits;
        bool OtherClosed;
    } const cases[] = {
        { "both agree", false, false, true, true },
        { "the main form refuses: nothing is asked", true, false, false, false },
        { "another window refuses (a document kept)", false, true, false, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TGuardedForm main;
        main.Refuse = c.MainRefuses;
        TGuardedForm other;
        other.Refuse = c.OtherRefuses;
        main.show();
        other.show();
        QuitWithMainForm(&main);
        // Exit code 7 means the loop ran on after the close: the program did not end.
        // (Both timers belong to this case's forms, so none is left for the next case.)
        QTimer::singleShot(0, &main, [&main, &other] {
            CloseApplication(&main);
            QTimer::singleShot(0, &other, [] { QCoreApplication::exit(7); });
        });
        const int code = QCoreApplication::exec();
        EXPECT_EQ(code == 0, c.Quits);
        EXPECT_EQ(!other.isVisible(), c.OtherClosed);
        EXPECT_EQ(main.isVisible(), !c.Quits);
    }
}
