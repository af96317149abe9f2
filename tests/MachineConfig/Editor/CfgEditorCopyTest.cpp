// The configuration editor on its temporary copy of a configuration its user may not
// write (the ovcfgeditor program), as a user who is not root: "Speichern" asks where the
// fitting goes instead of writing it into the copy, which goes at the end, and leaving
// with changes that only the copy holds asks first. Nothing is lost without a word.

#include "EditorWindowFixture.h"
#include "MachineConfig/Editor/Gui/OvCfgEditorCopy.h"
#include "MachineConfig/Types/OvGlobalMachine.h"
#include "OvAsOtherUser.h"

#include <QDirIterator>
#include <sys/stat.h>

namespace
{

QByteArray Bytes(const QString &Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QMap<QString, QByteArray> FolderFiles(const QString &Root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(Root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, Bytes(path));
    }
    return files;
}

// The editor window on A/Conf, taken as ovcfgeditor's copy of a protected configuration
// folder "Protected" holding the same files; the user's home is a folder of its own.
class TEditorCopyFixture : public TEditorWindowFixture
{
protected:
    void SetUp() override
    {
        FHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(Dir.filePath("home")));
        TEditorWindowFixture::SetUp();
        Source = Dir.filePath("Protected");
        ASSERT_TRUE(QDir().mkpath(Source));
        for (const QString &name : QDir(Conf(QString())).entryList(QDir::Files)) {
            ASSERT_TRUE(QFile::copy(Conf(name), Source + u'/' + name));
            ::chmod(QFile::encodeName(Source + u'/' + name).constData(), 0444);
        }
        ::chmod(QFile::encodeName(Source).constData(), 0555);
        Copy = std::make_unique<TCfgEditorCopy>(Source, Conf(QString()));
        Copy->SaveDialog = [this](QWidget &, const QString &StartFile) {
            Started << StartFile;
            return Chosen.isEmpty() ? QString() : Chosen.takeFirst();
        };
        Copy->AskLeave = [this](QWidget &, const QString &Text) {
            LeaveAsked << Text;
            return LeaveAnswer;
        };
        Copy->Warn = [this](QWidget &, const QString &Text) { Warned << Text; };
        Copy->Attach(*Window, *Global);
        Window->ShowError = [this](const QString &Text) { Errors << Text; };
    }
    void TearDown() override
    {
        Window.reset();
        Copy.reset();
        ::chmod(QFile::encodeName(Source).constData(), 0755);
        TEditorWindowFixture::TearDown();
        qputenv("HOME", FHome);
    }

    QString Source;
    std::unique_ptr<TCfgEditorCopy> Copy;
    QStringList Started; // where each save dialog started
    QStringList Chosen; // what the save dialogs answer, in turn; empty: cancel
    QStringList Warned;
    QStringList LeaveAsked;
    QMessageBox::StandardButton LeaveAnswer = QMessageBox::No;
    QStringList Errors;

private:
    QByteArray FHome;
};

} // namespace

// "Speichern" of a changed fitting and machine asks where the fitting goes, starting in
// the user's documents folder (the configuration is protected); a file inside the copy is
// refused with the reason and asked again; the fitting lands where chosen, the copy's and
// the configuration's fittings stay. "Beenden" then names the machine file that only the
// copy holds: "Nein" keeps the window editing, "Ja" leaves. A question cancelled saves
// nothing, and the window still holds the changes.
TEST_F(TEditorCopyFixture, SaveAsksWhereTheFittingGoesAndLeavingNamesWhatOnlyTheCopyHolds)
{
    if (RanAsOtherUser())
        return;
    const QMap<QString, QByteArray> protectedBefore = FolderFiles(Source);
    const QByteArray copyFitting = Bytes(Conf("Sample.OvTCF"));
    ICfgToolHost *place = FittedPlace();
    ASSERT_NE(place, nullptr);
    place->SetAbstractTool(nullptr);
    Global->Machine()->SetMachineName(QStringLiteral("Nur in der Kopie"));
    Window->show();
    // OV_SCREENSHOT_DIR receives a picture (run under Xvfb with xcb to look).
    if (const QByteArray dir = qgetenv("OV_SCREENSHOT_DIR"); !dir.isEmpty())
        (*Window).grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/cfgeditor-copy.png"));

    // Cancelled: nothing is written, the changes stay in the window.
    Window->SaveAction()->trigger();
    ASSERT_EQ(Started.size(), 1);
    const QString documents = Dir.filePath("home/Documents");
    EXPECT_EQ(Started[0], documents + "/Sample.OvTCF");
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    EXPECT_TRUE(Window->IsModified());
    EXPECT_EQ(Bytes(Conf("Sample.OvTCF")), copyFitting);
    EXPECT_EQ(Copy->ChangedOnlyInCopy(), QStringList());

    // Inside the copy: refused, asked again; then the user's folder.
    Started.clear();
    const QString kept = documents + "/Kept.OvTCF";
    Chosen = { Conf("Mine.OvTCF"), kept };
    Window->SaveAction()->trigger();
    EXPECT_EQ(Started.size(), 2);
    ASSERT_EQ(Warned.size(), 1);
    EXPECT_TRUE(Warned[0].contains("liegt in der Kopie, die beim Beenden gelöscht wird"))
        << Warned[0].toStdString();
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    EXPECT_FALSE(Window->IsModified());
    EXPECT_EQ(ToolFittingLines(Bytes(kept), kept), Fitting());
    EXPECT_FALSE(QFileInfo::exists(Conf("Mine.OvTCF")));
    EXPECT_EQ(Bytes(Conf("Sample.OvTCF")), copyFitting);
    EXPECT_EQ(Machines->ConfigFileName(), kept);
    // A second save writes there without asking.
    Started.clear();
    Window->SaveAction()->trigger();
    EXPECT_TRUE(Started.isEmpty());

    // The machine went into the copy, which goes at the end: leaving says so.
    EXPECT_EQ(Copy->ChangedOnlyInCopy(), QStringList({ "Sample.OvMDF" }));
    LeaveAnswer = QMessageBox::No;
    EXPECT_FALSE(Window->close());
    ASSERT_EQ(LeaveAsked.size(), 1);
    EXPECT_TRUE(LeaveAsked[0].contains(QDir::toNativeSeparators(Conf(QString()))))
        << LeaveAsked[0].toStdString();
    EXPECT_TRUE(LeaveAsked[0].contains("Sample.OvMDF")) << LeaveAsked[0].toStdString();
    EXPECT_TRUE(Window->isVisible());
    EXPECT_TRUE(Window->InEditMode());
    LeaveAnswer = QMessageBox::Yes;
    EXPECT_TRUE(Window->close());
    EXPECT_EQ(LeaveAsked.size(), 2);
    EXPECT_EQ(FolderFiles(Source), protectedBefore);
}

// The close question's "Ja" goes the same way: the fitting where the user chooses; a
// window whose changes were all saved outside the copy leaves without a question.
TEST_F(TEditorCopyFixture, YesToTheCloseQuestionAsksWhereAndAFittingSavedOutsideLeavesQuietly)
{
    if (RanAsOtherUser())
        return;
    ICfgToolHost *place = FittedPlace();
    ASSERT_NE(place, nullptr);
    place->SetAbstractTool(nullptr);
    Window->show();
    Answer = QMessageBox::Yes;
    // Cancelled where to: the window stays, nothing written.
    EXPECT_FALSE(Window->close());
    EXPECT_EQ(Asked.size(), 1);
    EXPECT_EQ(Started.size(), 1);
    EXPECT_TRUE(Window->InEditMode());
    EXPECT_TRUE(Window->IsModified());
    const QString kept = Dir.filePath("home/Documents/Sample.OvTCF");
    Chosen = { kept };
    EXPECT_TRUE(Window->close());
    EXPECT_EQ(ToolFittingLines(Bytes(kept), kept), Fitting());
    EXPECT_TRUE(LeaveAsked.isEmpty()) << LeaveAsked.join('\n').toStdString();
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}
