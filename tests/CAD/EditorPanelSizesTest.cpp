// The panel data pane refuses a board size that cannot be machined: a length, width or
// thickness of 0 or below, and a clearance height below 0; the offsets are places and
// take any value.

#include "Editor/REditorPanel.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/OvZelvDocImpl.h"
#include "ZelvDocTestEnv.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

class EditorPanelSizesTest : public ZelvDocEnvTest
{
protected:
    void SetUp() override
    {
        ZelvDocEnvTest::SetUp();
        if (HasFatalFailure())
            return;
        StartConfiguration();
        FDoc = TZelvDoc::CreateInterfaced();
        FDoc->ItemPlatte()->SetSize(720, 560, 19);
    }
    void TearDown() override
    {
        FDoc.reset();
        ZelvDocEnvTest::TearDown();
    }
    std::shared_ptr<TZelvDoc> FDoc;
};

TEST_F(EditorPanelSizesTest, BoardSizesRefuseWhatCannotBeMachined)
{
    TFrEditorPanel pane;
    pane.SetItemPlatte(FDoc->ItemPlatte());
    TItemPanel *panel = FDoc->ItemPlatte()->Panel();
    struct TCase {
        const char *Field;
        TExpDouble *Param;
        const char *Size; // null: any value is taken
        bool ZeroTaken;
    };
    const TCase cases[] = {
        { "FldDX", &panel->Dim().X(), "Länge", false },
        { "FldDY", &panel->Dim().Y(), "Breite", false },
        { "FldDZ", &panel->Dim().Z(), "Dicke", false },
        { "FldSafe0", &panel->SafetyDist(0), "Überfahrhöhe", true },
        { "FldOfsZ", &panel->Ofs().Z(), nullptr, true },
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Field);
        for (const char *typed : { "-19", "0", "25" }) {
            SCOPED_TRACE(typed);
            c.Param->SetValue(19);
            QLineEdit *edit = pane.Field(QLatin1String(c.Field));
            ASSERT_NE(edit, nullptr);
            QStringList told;
            QTimer answer;
            answer.setInterval(10);
            QObject::connect(&answer, &QTimer::timeout, [&] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    told << box->text();
                    box->button(QMessageBox::Ok)->click();
                }
            });
            answer.start();
            QFocusEvent in(QEvent::FocusIn);
            QApplication::sendEvent(edit, &in);
            edit->setText(QLatin1String(typed));
            edit->setModified(true);
            QFocusEvent out(QEvent::FocusOut);
            QApplication::sendEvent(edit, &out);
            answer.stop();
            const double value = QString::fromLatin1(typed).toDouble();
            const bool refused = c.Size && (value < 0 || (value == 0 && !c.ZeroTaken));
            if (refused) {
                ASSERT_EQ(told.size(), 1);
                EXPECT_TRUE(told[0].startsWith(QString::fromUtf8(c.Size))) << told[0].toStdString();
                EXPECT_DOUBLE_EQ(double(c.Param->Value()), 19);
            } else {
                EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
                EXPECT_DOUBLE_EQ(double(c.Param->Value()), value);
            }
        }
    }
}

} // namespace
