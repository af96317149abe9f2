#include "Common/Gui/EkCloseApplication.h"

#include <QCloseEvent>
#include <QMainWindow>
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
