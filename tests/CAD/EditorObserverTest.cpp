// Value observers on real edit fields: inch input stored in millimetres, hints of
// expressions in both units, evaluation in place with Ctrl+Home, the unit label switching
// every length field, and the calculator started as a program.

#include "Common/EkLengUnit.h"
#include "Common/OvBaseObjects.h"
#include "Editor/OvBaseObjectsObserver.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{

class EditorObserverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LengUnit().SetId(0);
        FHost.setObjectName(QStringLiteral("host"));
        FEdit = new QLineEdit(&FHost);
        FEdit->setObjectName(QStringLiteral("edtDepth"));
        FEdit->setToolTip(QStringLiteral("Tiefe"));
        FLabel = new QLabel(&FHost);
        FLabel->setObjectName(QStringLiteral("unitDepth"));
        // "a" is 10; the fixture's evaluator knows the few expressions the tests use.
        FValue.SetOnEvaluate([](IInterface *, const QString &E, QVariant &R) {
            if (E == QLatin1String("a+5"))
                R = 15.0;
            else if (E == QLatin1String("2*3"))
                R = 6.0;
            else
                throw Exception(QStringLiteral("unbekannt: ") + E);
        });
    }
    void TearDown() override { LengUnit().SetId(0); }

    // The user types Text into the field and leaves it.
    void Type(QLineEdit &Edit, const QString &Text)
    {
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(&Edit, &in);
        Edit.setText(Text);
        Edit.setModified(true);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(&Edit, &out);
    }
    static void CtrlKey(QLineEdit &Edit, int Key)
    {
        QKeyEvent press(QEvent::KeyPress, Key, Qt::ControlModifier);
        QApplication::sendEvent(&Edit, &press);
    }

    QWidget FHost;
    QLineEdit *FEdit = nullptr;
    QLabel *FLabel = nullptr;
    TExpDouble FValue;
};

} // namespace

TEST_F(EditorObserverTest, TwelveInInchModeIsStoredInMillimetres)
{
    TObserverHost host(&FHost);
    TExpLengObserver *o = host.LengObserver(FEdit);
    EXPECT_EQ(o->objectName(), QStringLiteral("edtDepthObserver"));
    EXPECT_EQ(o->AttachedLabel(), FLabel);
    EXPECT_EQ(host.LengObserver(FEdit), o); // one per field
    o->SetExpValue(&FValue);
    EXPECT_EQ(FEdit->text(), QStringLiteral("0.000"));
    LengUnit().SetId(1);
    EXPECT_EQ(FLabel->text(), QStringLiteral("in"));
    Type(*FEdit, QStringLiteral("12"));
    EXPECT_DOUBLE_EQ(FValue.Value(), 304.8);
    EXPECT_FALSE(FValue.HasExpression());
    EXPECT_EQ(FEdit->text(), QStringLiteral("12.0000"));
    EXPECT_EQ(o->HintLine(), QStringLiteral("304.8mm"));
    EXPECT_EQ(FEdit->toolTip(), QStringLiteral("304.8mm\r\nTiefe"));
}

TEST_F(EditorObserverTest, ExpressionsAreStoredUnconvertedAndExplainedInBothUnits)
{
    TObserverHost host(&FHost);
    TExpLengObserver *o = host.LengObserver(FEdit);
    o->SetExpValue(&FValue);
    Type(*FEdit, QStringLiteral("a+5"));
    EXPECT_TRUE(FValue.HasExpression());
    EXPECT_EQ(FValue.Expression(), QStringLiteral("a+5"));
    EXPECT_EQ(o->HintLine(), QStringLiteral("a+5 = 15mm"));
    LengUnit().SetId(1);
    EXPECT_EQ(FValue.Expression(), QStringLiteral("a+5"));
    EXPECT_EQ(o->HintLine(), QStringLiteral("a+5 = 0.5906in = 15mm"));
    // A plain number whose text is its value gets no hint line: the own tooltip stays.
    LengUnit().SetId(0);
    Type(*FEdit, QStringLiteral("7"));
    EXPECT_EQ(o->HintLine(), QString());
    EXPECT_EQ(FEdit->toolTip(), QStringLiteral("Tiefe"));
    // An expression that cannot be evaluated is still stored; it stands for itself, so
    // there is nothing to explain and no message.
    Type(*FEdit, QStringLiteral("b*"));
    EXPECT_EQ(FValue.Expression(), QStringLiteral("b*"));
    EXPECT_EQ(o->HintLine(), QString());
}

TEST_F(EditorObserverTest, CtrlHomeEvaluatesTheTextOrOnlyTheSelection)
{
    TObserverHost host(&FHost);
    host.LengObserver(FEdit)->SetExpValue(&FValue);
    FEdit->setText(QStringLiteral("2*3"));
    FEdit->setModified(false);
    CtrlKey(*FEdit, Qt::Key_Home);
    EXPECT_EQ(FEdit->text(), QStringLiteral("6.000"));
    EXPECT_TRUE(FEdit->isModified());

    FEdit->setText(QStringLiteral("2*3+1"));
    FEdit->setSelection(0, 3);
    CtrlKey(*FEdit, Qt::Key_Home);
    EXPECT_EQ(FEdit->text(), QStringLiteral("6+1"));
    EXPECT_TRUE(FEdit->isModified());
}

TEST_F(EditorObserverTest, TheUnitLabelSwitchesEveryLengthFieldAndKeepsTheValues)
{
    auto *second = new QLineEdit(&FHost);
    second->setObjectName(QStringLiteral("edtWidth"));
    TExpDouble width;
    width.SetValue(25.4);
    FValue.SetValue(50.8);
    TObserverHost host(&FHost);
    host.LengObserver(FEdit)->SetExpValue(&FValue);
    host.LengObserver(second)->SetExpValue(&width);
    EXPECT_EQ(second->text(), QStringLiteral("25.400"));
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(FLabel, &dbl);
    EXPECT_EQ(LengUnit().Id(), 1);
    EXPECT_EQ(FEdit->text(), QStringLiteral("2.0000"));
    EXPECT_EQ(second->text(), QStringLiteral("1.0000"));
    EXPECT_DOUBLE_EQ(width.Value(), 25.4);
    QApplication::sendEvent(FLabel, &dbl);
    EXPECT_EQ(LengUnit().Id(), 0);
    EXPECT_EQ(FEdit->text(), QStringLiteral("50.800"));
    host.Clear();
    FValue.SetValue(1);
    EXPECT_EQ(FEdit->text(), QStringLiteral("50.800")); // unbound: no longer follows
}

TEST_F(EditorObserverTest, CtrlEnterStartsTheCalculatorProgramWithoutAShell)
{
    QStringList started;
    auto saved = TExpObserver::CalculatorStarter();
    TExpObserver::CalculatorStarter() = [&](const QString &Program) {
        started << Program;
        return true;
    };
    TObserverHost host(&FHost);
    host.ExpObserver(FEdit)->SetExpValue(&FValue);
    FEdit->setText(QStringLiteral("; rm -rf /"));
    CtrlKey(*FEdit, Qt::Key_Return);
    TExpObserver::CalculatorStarter() = saved;
    ASSERT_EQ(started.size(), 1);
    // The program comes from the settings or the desktop, never from the field.
    EXPECT_FALSE(started[0].contains(QLatin1String("rm")));
    EXPECT_EQ(FEdit->text(), QStringLiteral("; rm -rf /"));
}
