// The editor on a configuration folder the user may not write (a read-only mount, as an
// installation gives users who may not change the configuration): every window that
// would write opens and works for viewing, none ends the program, and the editor window
// says, whole, that nothing can be saved, as do the edit dialogs opened over it. And
// "Abbruch" in the tool dialog of the palette keeps the entry's button as it was.

#include "Common/Gui/FEditActionBase.h"
#include "Common/Gui/RBasePalette.h"
#include "Common/Gui/RPaletteActionEdit.h"
#include "EditorWindowFixture.h"
#include "MachineConfig/Editor/Gui/FCfgCustomEdit.h"
#include "MachineConfig/Editor/Gui/FCfgEditAction.h"
#include "MachineConfig/Editor/Gui/OvCfgEditFrameRegistration.h"
#include "MachineConfig/Editor/Gui/OvCfgWriteRefusalNotice.h"
#include "MachineConfig/Editor/Gui/RCfgToolUserData.h"
#include "MachineConfig/Editor/Gui/RToolPalette.h"
#include "MachineConfig/Types/OvCfgToolActions.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"

#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QScreen>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A folder nobody may write while this lives: immutable for root (whom rights do not
// stop, as a read-only mount would), without write rights for any other user.
class TProtectedFolder
{
public:
    explicit TProtectedFolder(const QString &Path)
        : FPath(QFile::encodeName(Path))
    {
        if (::geteuid() == 0)
            FProtected = SetImmutable(true);
        else
            FProtected = ::chmod(FPath.constData(), 0555) == 0;
    }
    ~TProtectedFolder()
    {
        if (!FProtected)
            return;
        if (::geteuid() == 0)
            SetImmutable(false);
        else
            ::chmod(FPath.constData(), 0755);
    }
    TProtectedFolder(const TProtectedFolder &) = delete;
    TProtectedFolder &operator=(const TProtectedFolder &) = delete;
    bool Protected() const { return FProtected; }

private:
    bool SetImmutable(bool On) const
    {
        const int fd = ::open(FPath.constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = On ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QByteArray FPath;
    bool FProtected = false;
};

// The palette button of the tool with that identifier.
TPaletteButton *ToolButton(TFrStoragePalette &Palette, const QString &Identifier)
{
    for (int p = 0; p < Palette.PageCount(); ++p)
        for (TPaletteButton *button : Palette.GetToolBarOnPage(Palette.Page(p))->Buttons()) {
            auto *entry = qobject_cast<TCfgBaseToolAction *>(button->defaultAction());
            if (entry && entry->Tool() && entry->Tool()->GetIdentifier() == Identifier)
                return button;
        }
    return nullptr;
}

// "Werkzeug bearbeiten" of the palette on Button as the user runs it; While runs in the
// open dialog, which is then left with OK or Abbruch.
void EditToolOfButton(TFrStoragePalette &Palette, TPaletteButton *Button,
                      const std::function<void(TFormCfgEditAction &)> &While, bool Ok)
{
    bool opened = false;
    QTimer::singleShot(0, &Palette, [&] {
        auto *dialog = qobject_cast<TFormCfgEditAction *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        opened = true;
        While(*dialog);
        if (Ok)
            dialog->accept();
        else
            dialog->reject();
    });
    Palette.SetAktBtn(Button); // as a right click on the button does
    Palette.UpdateActions();
    ASSERT_TRUE(Palette.ActBtnEdit->isEnabled());
    Palette.ActBtnEdit->trigger();
    EXPECT_TRUE(opened);
}

class TEditorPaletteFixture : public TEditorWindowFixture
{
protected:
    void SetUp() override
    {
        RegisterConfigEditFrames();
        InstallEditActionHandler();
        TEditorWindowFixture::SetUp();
    }
    void TearDown() override
    {
        TEditorWindowFixture::TearDown();
        EditActionHandler = nullptr;
        UnregisterConfigEditFrames();
    }
};
} // namespace

TEST_F(TEditorPaletteFixture, AProtectedConfigurationFolderIsViewedAndSaysSo)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(OV_TESTDATA_DIR "/sample/config/UserData.xsl"), Conf("UserData.xsl")));
    EXPECT_TRUE(Window->WriteRefusal().isEmpty()) << Window->WriteRefusal().toStdString();
    EXPECT_TRUE(Window->SaveAction()->isEnabled());
    // Writable: the tool dialog has nothing to tell.
    EditToolOfButton(*Window->ToolPalette(), ToolButton(*Window->ToolPalette(), QStringLiteral("BO_V01")),
                     [](TFormCfgEditAction &Dialog) {
                         const TCfgWriteRefusalNotice *notice = TCfgWriteRefusalNotice::Of(&Dialog);
                         ASSERT_NE(notice, nullptr);
                         EXPECT_FALSE(notice->isVisible()) << notice->text().toStdString();
                     }, false);
    Window.reset();
    const TProtectedFolder folder(Dir.filePath("A/Conf"));
    if (!folder.Protected())
        GTEST_SKIP() << "this system cannot protect a folder";
    QStringList errors;

    // The editor window tells it at once, and offers no save.
    OpenWindow();
    Window->ShowError = [&errors](const QString &Text) { errors << Text; };
    Window->show();
    QApplication::processEvents();
    EXPECT_TRUE(Window->WriteRefusal().contains(QDir::toNativeSeparators(Dir.filePath("A/Conf"))))
        << Window->WriteRefusal().toStdString();
    auto *shown = Window->findChild<QLabel *>(QStringLiteral("StatusWriteRefusal"));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->text(), Window->WriteRefusal());
    // Whole, in the room the window gives it: the reason names the folder, and a text
    // shortened to its ends ("Sc…n.") would say nothing.
    const QRect room = shown->contentsRect();
    const QRect needed = shown->fontMetrics().boundingRect(room, Qt::TextWordWrap, shown->text());
    EXPECT_LE(needed.width(), room.width());
    EXPECT_LE(needed.height(), room.height()) << "needs " << needed.height() << " of " << room.height();
    EXPECT_LE(shown->width(), Window->width());
    EXPECT_FALSE(Window->SaveAction()->isEnabled());

    // The edit dialog of a machine part says it too.
    {
        bool opened = false;
        QTimer::singleShot(0, Window.get(), [&] {
            auto *dialog = qobject_cast<TFormCfgCustomEdit *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            opened = true;
            const TCfgWriteRefusalNotice *notice = TCfgWriteRefusalNotice::Of(dialog);
            ASSERT_NE(notice, nullptr);
            EXPECT_TRUE(notice->isVisible());
            EXPECT_EQ(notice->text(), Window->WriteRefusal());
            dialog->reject();
        });
        EditConfigData(dynamic_cast<IInterface *>(Global->Machine()));
        EXPECT_TRUE(opened);
    }

    // A tool's operating values: the page shows without its scratch file.
    auto *drill = ToolRegister().FindTool(QStringLiteral("BO_V01"));
    ASSERT_NE(drill, nullptr);
    drill->SetUserDataCount(2);
    drill->SetUserData(0, 12.5);
    {
        TFrCfgToolUserData page;
        page.SetStyleSheetFile(Conf("UserData.xsl"));
        page.SetLanguage(QString());
        page.InitFrame();
        page.SetData(drill);
        EXPECT_NO_THROW(page.LoadData());
        EXPECT_FALSE(QFileInfo::exists(page.PageFileName()));
        EXPECT_TRUE(page.PageText().contains("12,5") || page.PageText().contains("12.5"))
            << page.PageText().toStdString();
        EXPECT_TRUE(page.Browser()->toPlainText().contains("12")) << page.Browser()->toPlainText().toStdString();
        page.Question = [](const QString &) { return true; };
        EXPECT_NO_THROW(page.ResetAllUserData());
        EXPECT_EQ(drill->UserData(0), 0.0);
    }

    // "Werkzeug bearbeiten" on a palette tool opens its dialog and comes back.
    TPaletteButton *button = ToolButton(*Window->ToolPalette(), QStringLiteral("BO_V01"));
    ASSERT_NE(button, nullptr);
    EditToolOfButton(*Window->ToolPalette(), button, [this](TFormCfgEditAction &Dialog) {
        EXPECT_NE(Dialog.EditFrame(), nullptr);
        // The tool's dialog says that its changes cannot be saved.
        const TCfgWriteRefusalNotice *notice = TCfgWriteRefusalNotice::Of(&Dialog);
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->text(), Window->WriteRefusal());
    }, false);

    // Leaving with a change: Yes tells the refusal and stays, No leaves.
    Global->Machine()->SetMachineName(QStringLiteral("Nicht speicherbar"));
    Answer = QMessageBox::Yes;
    EXPECT_FALSE(Window->close());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("schreibgeschützt")) << errors[0].toStdString();
    Answer = QMessageBox::No;
    EXPECT_TRUE(Window->close());
    EXPECT_FALSE(QFileInfo::exists(Conf("UserData.html")));
}

// Abbruch in the tool dialog of a palette entry that has no caption of its own: the
// button keeps showing the tool's identifier, and the dialog's caption edit shows it.
TEST_F(TEditorPaletteFixture, CancelInTheToolDialogKeepsTheButtonCaption)
{
    Window->show();
    QApplication::processEvents();
    TPaletteButton *button = ToolButton(*Window->ToolPalette(), QStringLiteral("BO_V02"));
    ASSERT_NE(button, nullptr);
    auto *entry = qobject_cast<TCfgBaseToolAction *>(button->defaultAction());
    ASSERT_TRUE(entry->text().isEmpty());
    ASSERT_EQ(button->text(), "BO_V02");
    const QStringList fitting = Fitting();
    for (const bool ok : { false, true }) {
        SCOPED_TRACE(ok ? "OK" : "Abbruch");
        EditToolOfButton(*Window->ToolPalette(), button, [](TFormCfgEditAction &Dialog) {
            QLineEdit *caption = Dialog.ActionEditFrame()->EditCaption();
            EXPECT_TRUE(caption->text().isEmpty());
            EXPECT_EQ(caption->placeholderText(), "BO_V02");
            // The dialog fits the screen, its frame as tall as it asks for where there is room.
            QApplication::processEvents();
            EXPECT_TRUE(Dialog.screen()->availableGeometry().contains(Dialog.frameGeometry()));
            const QSize frame = Dialog.EditFrame()->sizeHint().expandedTo(Dialog.EditFrame()->minimumSizeHint());
            EXPECT_GE(Dialog.EditFrame()->height(),
                      std::min(frame.height(), Dialog.screen()->availableGeometry().height() / 2));
        }, ok);
        EXPECT_EQ(entry->Tool()->GetIdentifier(), "BO_V02");
        EXPECT_EQ(button->text(), "BO_V02");
        EXPECT_TRUE(entry->text().isEmpty());
        EXPECT_EQ(Fitting(), fitting);
        EXPECT_FALSE(Window->IsModified());
    }
    Answer = QMessageBox::No;
}

// The close question's "Ja" on a configuration that cannot be written says why and keeps
// the window with its changes, whatever changed (the machine, the fitting); "Nein" then
// leaves, and the folder holds what it held.
TEST_F(
    TEditorPaletteFixture, YesToTheCloseQuestionOnAProtectedConfigurationSaysWhyAndKeepsTheChanges)
{
    Window.reset();
    const QMap<QString, QByteArray> before = [this] {
        QMap<QString, QByteArray> files;
        for (const QString &name : QDir(Dir.filePath("A/Conf")).entryList(QDir::Files)) {
            QFile file(Conf(name));
            files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        }
        return files;
    }();
    const TProtectedFolder folder(Dir.filePath("A/Conf"));
    if (!folder.Protected())
        GTEST_SKIP() << "this system cannot protect a folder";
    const struct {
        const char *What;
        std::function<void()> Change;
    } cases[] = {
        { "the machine",
            [this] { Global->Machine()->SetMachineName(QStringLiteral("Nicht speicherbar")); } },
        { "the fitting", [this] { FittedPlace()->SetAbstractTool(nullptr); } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        OpenWindow();
        QStringList errors;
        Window->ShowError = [&errors](const QString &Text) { errors << Text; };
        Window->show();
        c.Change();
        ASSERT_TRUE(Window->IsModified());
        Answer = QMessageBox::Yes;
        Asked.clear();
        EXPECT_FALSE(Window->close());
        EXPECT_EQ(Asked.size(), 1);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0], Window->WriteRefusal());
        EXPECT_TRUE(errors[0].contains(QDir::toNativeSeparators(Dir.filePath("A/Conf"))))
            << errors[0].toStdString();
        EXPECT_TRUE(Window->InEditMode());
        EXPECT_TRUE(Window->IsModified());
        Answer = QMessageBox::No;
        EXPECT_TRUE(Window->close());
        Window.reset();
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QFile file(Conf(it.key()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), it.value()) << it.key().toStdString();
    }
}
