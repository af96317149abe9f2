/*
 * Sends simulated keys and clicks to widgets and reads back the lines a TActionRecorder kept, to
 * pin down what may enter a recording and when. The recorder is never told of a widget: between
 * Start and Stop it picks up the input by itself and names the target by its object names. Pause
 * and Resume interrupt this, Stop leaves the lines readable, and the next Start drops them.
 */
#include "GlobalConfig/Gui/OvActionRecorder.h"

#include "GlobalConfig/Gui/FPasswordDlg.h"

#include <QApplication>
#include <QBuffer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

// What is typed into a field that hides its text never reaches the recording, which
// goes out with crash reports.
TEST(ActionRecorder, RecordsNothingTypedIntoPasswordFields)
{
    QWidget form;
    form.setObjectName(QStringLiteral("Form"));
    auto *layout = new QVBoxLayout(&form);
    auto *name = new QLineEdit(&form);
    name->setObjectName(QStringLiteral("Name"));
    layout->addWidget(name);
    const std::pair<QLineEdit::EchoMode, const char *> secret[] = {
        { QLineEdit::Password, "Password" },
        { QLineEdit::PasswordEchoOnEdit, "EchoOnEdit" },
        { QLineEdit::NoEcho, "NoEcho" },
    };
    QList<QLineEdit *> hidden;
    for (const auto &[mode, objectName] : secret) {
        auto *edit = new QLineEdit(&form);
        edit->setObjectName(QString::fromLatin1(objectName));
        edit->setEchoMode(mode);
        layout->addWidget(edit);
        hidden << edit;
    }
    form.show();
    // Keyboard focus needs an active window, so the form is activated by hand before the setFocus
    // calls below.
    QApplication::setActiveWindow(&form);

    TActionRecorder recorder;
    EXPECT_EQ(recorder.State(), IActionRecorder::rsIdle);
    recorder.Start();
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("abc"));
    for (QLineEdit *edit : hidden) {
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("xyz"));
        // Keys the field does not take go on to the form: not recorded either.
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Q, Qt::ControlModifier);
    }
    QTest::mouseClick(name, Qt::LeftButton);
    recorder.Stop();

    ASSERT_TRUE(recorder.HasData());
    QBuffer data;
    data.open(QIODevice::WriteOnly);
    recorder.SaveToStream(data);
    const QString text = QString::fromUtf8(data.data());
    // A key line ends with a blank and the character, as in "key Form/Name a".
    for (const char *c : { " a", " b", " c" })
        EXPECT_TRUE(text.contains(QStringLiteral("key Form/Name") + QLatin1String(c)))
            << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("click Form/Name"))) << text.toStdString();
    for (const QString &line : recorder.Lines()) {
        for (const char *c : { " x", " y", " z" })
            EXPECT_FALSE(line.endsWith(QLatin1String(c))) << line.toStdString();
        // Even the object names of the hidden fields must be missing, so the recording does not
        // show that they were used. Return and Ctrl cover the keys passed on to the form, whose
        // line would not carry the field's name.
        for (const char *c : { "Password", "EchoOnEdit", "NoEcho", "Return", "Ctrl" })
            EXPECT_FALSE(line.contains(QLatin1String(c))) << line.toStdString();
    }
    EXPECT_EQ(recorder.Lines().size(), 4); // a, b, c and the click
    for (QLineEdit *edit : hidden)
        EXPECT_EQ(edit->text(), QStringLiteral("xyz")); // typed, but not recorded
}

TEST(ActionRecorder, ThePasswordPromptIsNotRecorded)
{
    TActionRecorder recorder;
    recorder.Start();
    // Queued before QueryPassword, which blocks; the recorder is running all the while the prompt
    // is open.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TPasswordDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->Password()->setFocus();
        QTest::keyClicks(dialog->Password(), QStringLiteral("geheim"));
        // OK is the prompt's default button, so Return accepts the typed text and lets
        // QueryPassword return.
        QTest::keyClick(dialog->Password(), Qt::Key_Return);
    });
    EXPECT_EQ(QueryPassword(), QStringLiteral("geheim"));
    recorder.Stop();
    for (const QString &line : recorder.Lines())
        for (const QChar c : QStringLiteral("geheim"))
            EXPECT_FALSE(line.endsWith(QStringLiteral(" ") + c)) << line.toStdString();
}

// Of the four typed letters only a and c remain: b falls into the pause and d comes after Stop.
TEST(ActionRecorder, StatesAndANewRecordingDropsTheOld)
{
    QLineEdit edit;
    edit.show();
    edit.setFocus();
    TActionRecorder recorder;
    recorder.Start();
    QTest::keyClicks(&edit, QStringLiteral("a"));
    recorder.Pause();
    EXPECT_EQ(recorder.State(), IActionRecorder::rsPaused);
    QTest::keyClicks(&edit, QStringLiteral("b"));
    recorder.Resume();
    EXPECT_EQ(recorder.State(), IActionRecorder::rsRecording);
    QTest::keyClicks(&edit, QStringLiteral("c"));
    recorder.Stop();
    QTest::keyClicks(&edit, QStringLiteral("d"));
    ASSERT_EQ(recorder.Lines().size(), 2);
    EXPECT_TRUE(recorder.Lines()[0].endsWith(QStringLiteral(" a")));
    EXPECT_TRUE(recorder.Lines()[1].endsWith(QStringLiteral(" c")));
    recorder.Start();
    // Nothing was typed since Start, so the two old lines must have been dropped by Start itself.
    EXPECT_FALSE(recorder.HasData());
    recorder.Stop();
}
