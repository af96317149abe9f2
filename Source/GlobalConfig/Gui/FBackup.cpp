#include "GlobalConfig/Gui/FBackup.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/Gui/EkChooseFolder.h"
#include "Common/OvAccess.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

TAskUser MessageBoxAsker(QWidget *parent)
{
    return [parent](
               const QString &text, QMessageBox::StandardButtons buttons, QMessageBox::Icon icon) {
        QMessageBox box(icon, parent->windowTitle(), text, buttons, parent);
        return QMessageBox::StandardButton(box.exec());
    };
}

// Shows the engine's progress in a form and asks its questions.
class TFormReporter : public TBackupReporter
{
public:
    TFormReporter(QLabel *Label, QProgressBar *Bar, const TAskUser &Ask)
        : FLabel(Label)
        , FBar(Bar)
        , FAsk(Ask)
    {
    }
    bool FileProgress(const QString &FileName) override
    {
        FLabel->setText(FileName);
        QCoreApplication::processEvents();
        return true;
    }
    bool OverallProgress(int Percent) override
    {
        FBar->setValue(Percent);
        QCoreApplication::processEvents();
        return true;
    }
    TErrorAnswer FileFailure(const QString &FileName, int Code, const QString &Reason) override
    {
        // What went wrong in words ("Prüfsummenfehler (CRC)"), the number for support.
        const QString text
            = QStringLiteral("%1\n%2\n%3 (#%4)")
                  .arg(QCoreApplication::translate("TFormBackup", "Fehler aufgetreten"), FileName,
                      Reason)
                  .arg(Code);
        switch (FAsk(text, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
            QMessageBox::Critical)) {
        case QMessageBox::Retry:
            return eaRetry;
        case QMessageBox::Ignore:
            return eaIgnore;
        default:
            return eaAbort;
        }
    }
    TOverwriteAnswer AskOverwrite(const QString &FileName) override
    {
        const QString text
            = QCoreApplication::translate("TFormRestore", "Datei \"%1\" überschreiben?")
                  .arg(FileName);
        switch (FAsk(text,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::YesToAll,
            QMessageBox::Question)) {
        case QMessageBox::Yes:
            return oaYes;
        case QMessageBox::No:
            return oaNo;
        case QMessageBox::YesToAll:
            return oaAll;
        default:
            return oaCancel;
        }
    }

private:
    QLabel *FLabel;
    QProgressBar *FBar;
    const TAskUser &FAsk;
};

// The refused entries, one a line; a long list ends with how many more there are.
QString RefusedList(const QStringList &Entries)
{
    constexpr int shown = 10;
    QStringList lines = Entries.mid(0, shown);
    if (Entries.size() > shown)
        lines << QCoreApplication::translate("TFormRestore", "… und %1 weitere")
                     .arg(Entries.size() - shown);
    return lines.join(u'\n');
}

// Clears a busy flag on every way out.
class TBusy
{
public:
    explicit TBusy(bool &Flag)
        : FFlag(Flag)
    {
        FFlag = true;
    }
    ~TBusy() { FFlag = false; }
    TBusy(const TBusy &) = delete;
    TBusy &operator=(const TBusy &) = delete;

private:
    bool &FFlag;
};

} // namespace

// ----- Backup -------------------------------------------------------------------------------

TFormBackup::TFormBackup(QWidget *parent, TGlbCfgPathes *Pathes, TGlbCfgList *List)
    : QDialog(parent)
    , FPathes(Pathes ? Pathes : GlbCfgPathes())
    , FList(List ? List : GlbCfgList())
{
    EK_ASSERT(FPathes);
    setObjectName(QStringLiteral("FormBackup"));
    AskUser = MessageBoxAsker(this);

    auto *source = new QGroupBox(this);
    FSource[0] = new QRadioButton(source);
    FSource[1] = new QRadioButton(source);
    auto *sourceLayout = new QVBoxLayout(source);
    sourceLayout->addWidget(FSource[0]);
    sourceLayout->addWidget(FSource[1]);

    auto *target = new QGroupBox(this);
    FTarget[0] = new QRadioButton(target);
    FTarget[1] = new QRadioButton(target);
    FFolder = new QLineEdit(target);
    auto *browse = new QToolButton(target);
    browse->setText(QStringLiteral("..."));
    auto *targetLayout = new QGridLayout(target);
    targetLayout->addWidget(FTarget[0], 0, 0, 1, 3);
    targetLayout->addWidget(FTarget[1], 1, 0);
    targetLayout->addWidget(FFolder, 1, 1);
    targetLayout->addWidget(browse, 1, 2);

    FNameGroup = new QGroupBox(this);
    FName = new QLineEdit(FNameGroup);
    FWithDate = new QCheckBox(FNameGroup);
    FWithTime = new QCheckBox(FNameGroup);
    auto *nameLayout = new QHBoxLayout(FNameGroup);
    nameLayout->addWidget(FName, 1);
    nameLayout->addWidget(FWithDate);
    nameLayout->addWidget(FWithTime);

    // A refusal names the archive, the entry and the reason: shown whole, on more lines.
    FProgressLabel = new QLabel(this);
    FProgressLabel->setWordWrap(true);
    FProgressLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FProgress = new QProgressBar(this);
    FProgress->setRange(0, 100);
    FStart = new QPushButton(this);
    FStart->setDefault(true);
    FExit = new QPushButton(this);
    FTexts.Add([this, source, target] {
        setWindowTitle(tr("Datensicherung"));
        source->setTitle(tr(" was sichern? "));
        FSource[0]->setText(tr("Konfigurationsdaten"));
        FSource[1]->setText(tr("Anwenderdaten"));
        target->setTitle(tr(" wohin sichern? "));
        FTarget[0]->setText(tr("Backup-Verzeichnis"));
        FWithDate->setText(tr("mit Datum"));
        FWithTime->setText(tr("mit Uhrzeit"));
        FStart->setText(tr("Start"));
        FExit->setText(tr("Exit"));
    });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(FStart);
    buttons->addWidget(FExit);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(source);
    top->addWidget(target, 1);
    layout->addLayout(top);
    layout->addWidget(FNameGroup);
    layout->addWidget(FProgressLabel);
    layout->addWidget(FProgress);
    layout->addLayout(buttons);

    connect(FSource[0], &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            FName->setText(QStringLiteral("CONFIG"));
    });
    connect(FSource[1], &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            FName->setText(QStringLiteral("USERDATA"));
    });
    connect(FFolder, &QLineEdit::textEdited, this, [this] { FTarget[1]->setChecked(true); });
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString dir = ChooseFolder(this, windowTitle(), FPathes->FullBackupDir());
        if (!dir.isEmpty()) {
            FFolder->setText(dir);
            FTarget[1]->setChecked(true);
        }
    });
    for (QRadioButton *r : { FTarget[0], FTarget[1] })
        connect(r, &QRadioButton::toggled, this, &TFormBackup::UpdateState);
    for (QCheckBox *c : { FWithDate, FWithTime })
        connect(c, &QCheckBox::toggled, this, [this] {
            FBackupTime = QDateTime::currentDateTime();
            UpdateState();
        });
    connect(FName, &QLineEdit::textChanged, this, &TFormBackup::UpdateState);
    connect(FFolder, &QLineEdit::textChanged, this, &TFormBackup::UpdateState);
    connect(FStart, &QPushButton::clicked, this, &TFormBackup::Start);
    connect(FExit, &QPushButton::clicked, this, &TFormBackup::reject);

    // An installation whose backup folder the user may not write (installed for all
    // users): the user's own documents folder is offered instead.
    const QString backupDir = FPathes->FullBackupDir();
    const bool writable = QDir().mkpath(backupDir) && QFileInfo(backupDir).isWritable();
    FFolder->setText(
        writable ? backupDir : QDir(UserDocumentsDir()).filePath(QStringLiteral("Backup")));
    FTarget[writable ? 0 : 1]->setChecked(true);
    FSource[0]->setChecked(true);
    FBackupTime = QDateTime::currentDateTime();
    UpdateState();
}

QString TFormBackup::ArchiveName()
{
    QString folder = FFolder->text().trimmed();
    if (FTarget[0]->isChecked()) {
        folder = FPathes->FullBackupDir();
        QDir().mkpath(folder);
    }
    return BackupArchiveName(folder, FName->text().trimmed(), FWithDate->isChecked(),
        FWithDate->isChecked() && FWithTime->isChecked(), FBackupTime);
}

QString TFormBackup::ProgressText() const
{
    return FProgressLabel->text();
}

void TFormBackup::UpdateState()
{
    FWithDate->setEnabled(!FBusy && !FName->text().trimmed().isEmpty());
    FWithTime->setEnabled(!FBusy && FWithDate->isEnabled() && FWithDate->isChecked());
    if (!FWithDate->isChecked() && FWithTime->isChecked()) {
        const QSignalBlocker block(FWithTime);
        FWithTime->setChecked(false);
    }
    FStart->setEnabled(!FBusy);
    FExit->setEnabled(!FBusy);
    QString folder = FTarget[0]->isChecked() ? FPathes->FullBackupDir() : FFolder->text().trimmed();
    FNameGroup->setTitle(BackupArchiveName(folder, FName->text().trimmed(), FWithDate->isChecked(),
        FWithDate->isChecked() && FWithTime->isChecked(), FBackupTime));
}

void TFormBackup::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        FTexts.Retranslate();
    QDialog::changeEvent(event);
}

void TFormBackup::showEvent(QShowEvent *event)
{
    // The form is kept between showings: the last run's result and progress go.
    FProgressLabel->clear();
    FProgress->setValue(0);
    FBackupTime = QDateTime::currentDateTime();
    UpdateState();
    QDialog::showEvent(event);
}

void TFormBackup::closeEvent(QCloseEvent *event)
{
    if (FBusy)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TFormBackup::reject()
{
    if (!FBusy)
        QDialog::reject();
}

void TFormBackup::Finish(const QString &Text, QMessageBox::Icon Icon)
{
    FProgressLabel->setText(Text);
    AskUser(Text, QMessageBox::Ok, Icon);
}

void TFormBackup::SetBackupTime(const QDateTime &Value)
{
    FBackupTime = Value;
    UpdateState();
}

void TFormBackup::Start()
{
    if (FBusy)
        return;
    {
        TBusy busy(FBusy);
        UpdateState();
        RunBackup();
    }
    UpdateState();
}

void TFormBackup::RunBackup()
{
    // The last run's result goes, also when this one ends at a question.
    FProgressLabel->clear();
    FProgress->setValue(0);
    const QString archive = ArchiveName();
    const QString folder = QFileInfo(archive).absolutePath();
    if (!QDir().mkpath(folder)) {
        AskUser(tr("Pfad %1 nicht gefunden").arg(folder), QMessageBox::Ok, QMessageBox::Critical);
        return;
    }
    if (QFileInfo::exists(archive)) {
        if (Access().AccessLevel() < 4) {
            if (AskUser(tr("Datei %1 existiert bereits. Überschreiben?").arg(archive),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Question)
                != QMessageBox::Yes)
                return;
        } else {
            AskUser(tr("Datei %1 existiert bereits!").arg(archive), QMessageBox::Ok,
                QMessageBox::Warning);
            return;
        }
    }
    try {
        if (FList && !FList->Backup()
            && AskUser(tr("Es konnten nicht alle aktuellen Daten gespeichert werden.\n"
                          "Datensicherung trotzdem durchführen?"),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Question)
                != QMessageBox::Yes) {
            Finish(tr("Datensicherung abgebrochen!"), QMessageBox::Information);
            return;
        }
        FProgress->setValue(0);
        TFormReporter reporter(FProgressLabel, FProgress, AskUser);
        const TBackupKind kind = FSource[1]->isChecked() ? bkUserData : bkConfig;
        const TBackupResult result
            = WriteBackup(archive, kind, TBackupFolders::FromPathes(*FPathes), reporter);
        FProgress->setValue(100);
        if (result.Aborted)
            Finish(tr("Abbruch durch Benutzer"), QMessageBox::Warning);
        else if (!result.Skipped.isEmpty()) // the archive lacks what the user skipped
            Finish(tr("Datensicherung mit Fehlern beendet!") + u'\n' + tr("Nicht gesichert:") + u'\n'
                    + RefusedList(result.Skipped),
                QMessageBox::Warning);
        else
            Finish(tr("Datensicherung war erfolgreich!"), QMessageBox::Information);
    } catch (const Exception &e) {
        FProgressLabel->setText(tr("Fehler bei Datensicherung"));
        AskUser(tr("Fehler bei Datensicherung") + u'\n' + e.Message(), QMessageBox::Ok,
            QMessageBox::Critical);
    }
}

// ----- Restore ------------------------------------------------------------------------------

TFormRestore::TFormRestore(QWidget *parent, TGlbCfgPathes *Pathes, TGlbCfgList *List)
    : QDialog(parent)
    , FPathes(Pathes ? Pathes : GlbCfgPathes())
    , FList(List ? List : GlbCfgList())
{
    EK_ASSERT(FPathes);
    setObjectName(QStringLiteral("FormRestore"));
    setMinimumSize(424, 367);
    AskUser = MessageBoxAsker(this);

    // A folder typed (or pasted) and confirmed with Enter lists its archives.
    FFolder = new QLineEdit(this);
    FBrowse = new QPushButton(QStringLiteral("..."), this);
    FBackupDir = new QPushButton(this);
    FFiles = new QListWidget(this);
    FStatus = new QLabel(this);
    // A refusal names the archive, the entry and the reason: shown whole, on more lines.
    FProgressLabel = new QLabel(this);
    FProgressLabel->setWordWrap(true);
    FProgressLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FProgress = new QProgressBar(this);
    FProgress->setRange(0, 100);
    FStart = new QPushButton(this);
    FStart->setDefault(true);
    FExit = new QPushButton(this);
    FTexts.Add([this] {
        setWindowTitle(tr("Datenrücksicherung"));
        FBackupDir->setText(tr("Backup"));
        FStart->setText(tr("Start"));
        FExit->setText(tr("Exit"));
    });

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(FFolder, 1);
    folderRow->addWidget(FBrowse);
    folderRow->addWidget(FBackupDir);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(FStart);
    buttons->addWidget(FExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(folderRow);
    layout->addWidget(FFiles, 1);
    layout->addWidget(FStatus);
    layout->addWidget(FProgressLabel);
    layout->addWidget(FProgress);
    layout->addLayout(buttons);

    connect(FBackupDir, &QPushButton::clicked, this, [this] {
        QDir().mkpath(FPathes->FullBackupDir());
        SetFolder(FPathes->FullBackupDir());
    });
    connect(FBrowse, &QPushButton::clicked, this, [this] {
        const QString dir = ChooseFolder(this, windowTitle(), Folder());
        if (!dir.isEmpty())
            SetFolder(dir);
    });
    connect(FFolder, &QLineEdit::editingFinished, this, [this] {
        const QString folder = FFolder->text().trimmed();
        if (!folder.isEmpty() && QDir(folder).absolutePath() != QDir(FListedFolder).absolutePath())
            SetFolder(folder);
    });
    connect(FFiles, &QListWidget::currentRowChanged, this, [this] {
        // Another archive: the last run's result is not its result.
        if (!FBusy) {
            FProgressLabel->clear();
            FProgress->setValue(0);
        }
        UpdateState();
    });
    connect(FStart, &QPushButton::clicked, this, &TFormRestore::Start);
    connect(FExit, &QPushButton::clicked, this, &TFormRestore::reject);
    UpdateState();
}

TFormRestore::~TFormRestore()
{
    disconnect(FFolder, nullptr, this, nullptr);
}

void TFormRestore::SetFolder(const QString &Folder)
{
    FFolder->setText(Folder);
    FListedFolder = Folder;
    FFiles->clear();
    const QFileInfoList files = QDir(Folder).entryInfoList(
        { QStringLiteral("*.zip") }, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : files)
        FFiles->addItem(file.fileName());
    UpdateState();
}

QString TFormRestore::Folder() const
{
    return FFolder->text();
}

void TFormRestore::SelectFile(const QString &FileName)
{
    const QFileInfo info(FileName);
    if (QFileInfo(Folder()).absoluteFilePath() != info.absolutePath())
        SetFolder(info.absolutePath());
    const QList<QListWidgetItem *> found = FFiles->findItems(info.fileName(), Qt::MatchExactly);
    if (!found.isEmpty())
        FFiles->setCurrentItem(found.first());
}

QString TFormRestore::SelectedFile() const
{
    const QListWidgetItem *item = FFiles->currentItem();
    return item ? QDir(Folder()).filePath(item->text()) : QString();
}

bool TFormRestore::CanStart() const
{
    const QString file = SelectedFile().trimmed();
    return !FBusy && !file.isEmpty() && file.endsWith(QStringLiteral(".ZIP"), Qt::CaseInsensitive)
        && QFileInfo(file).isFile();
}

QString TFormRestore::ProgressText() const
{
    return FProgressLabel->text();
}

void TFormRestore::UpdateState()
{
    FStatus->setText(SelectedFile());
    FStart->setEnabled(CanStart());
    FBackupDir->setEnabled(!FBusy);
    FBrowse->setEnabled(!FBusy);
    FFolder->setEnabled(!FBusy);
    FExit->setEnabled(!FBusy);
}

void TFormRestore::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        FTexts.Retranslate();
    QDialog::changeEvent(event);
}

void TFormRestore::showEvent(QShowEvent *event)
{
    // The form is kept between showings: the last run's result and progress go.
    FHasRestored = false;
    FResult = TRestoreResult();
    FProgressLabel->clear();
    FProgress->setValue(0);
    QDir().mkpath(FPathes->FullBackupDir());
    SetFolder(FPathes->FullBackupDir());
    QDialog::showEvent(event);
}

void TFormRestore::closeEvent(QCloseEvent *event)
{
    if (FBusy)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TFormRestore::reject()
{
    if (FBusy)
        return;
    // A restore that ran to its end since the form was shown closes with OK.
    if (FHasRestored)
        QDialog::accept();
    else
        QDialog::reject();
}

void TFormRestore::Finish(const QString &Text, QMessageBox::Icon Icon)
{
    FProgressLabel->setText(Text);
    AskUser(Text, QMessageBox::Ok, Icon);
}

void TFormRestore::Start()
{
    if (!CanStart())
        return;
    {
        TBusy busy(FBusy);
        UpdateState();
        RunRestore();
    }
    UpdateState();
}

void TFormRestore::RunRestore()
{
    FProgressLabel->setText(tr("lesen..."));
    FProgress->setValue(0);
    try {
        TFormReporter reporter(FProgressLabel, FProgress, AskUser);
        FResult = RestoreBackup(SelectedFile(), TBackupFolders::FromPathes(*FPathes), reporter);
        if (FResult.Aborted) {
            // Cancelled at a question: nothing was replaced, whatever the extraction
            // had shown.
            FProgress->setValue(0);
            Finish(tr("Abbruch durch Benutzer"), QMessageBox::Warning);
        } else if (FResult.Kind == bkNone) {
            // Restoring nothing is no success.
            Finish(tr("Das Archiv enthält weder Konfigurations- noch Anwenderdaten."),
                QMessageBox::Warning);
        } else {
            FProgress->setValue(100);
            // The program reads everything again before the result is told: what it
            // cannot read makes the restore one with errors, never a success.
            const QStringList unread = FList ? FList->Reload() : QStringList();
            FHasRestored = true;
            // Entries left out (outside the target folder, program files, links) are
            // named: the archive was not restored as a whole.
            QString refused;
            if (!FResult.Refused.isEmpty())
                refused = u'\n' + tr("Nicht zurückgesichert:") + u'\n'
                    + RefusedList(FResult.Refused);
            if (!unread.isEmpty())
                refused += u'\n' + tr("Nach der Rücksicherung nicht lesbar:") + u'\n'
                    + RefusedList(unread);
            // What the restore changed: the files it added and replaced, and how many
            // already held what the archive holds.
            QString done;
            if (!FResult.Added.isEmpty())
                done += u'\n' + tr("Neu:") + u'\n' + RefusedList(FResult.Added);
            if (!FResult.Changed.isEmpty())
                done += u'\n' + tr("Geändert:") + u'\n' + RefusedList(FResult.Changed);
            if (!FResult.Unchanged.isEmpty())
                done += u'\n'
                    + tr("Unverändert: %n Datei(en)", nullptr, int(FResult.Unchanged.size()));
            if (FResult.HasErrors || !FResult.Refused.isEmpty() || !unread.isEmpty())
                Finish(tr("Datenrücksicherung mit Fehlern beendet!") + refused + done,
                    QMessageBox::Warning);
            else
                Finish(tr("Datenrücksicherung war erfolgreich!") + done, QMessageBox::Information);
        }
    } catch (const Exception &e) {
        // A refused archive restored nothing: no bar at 100 %.
        FProgress->setValue(0);
        FProgressLabel->setText(e.Message());
        AskUser(e.Message(), QMessageBox::Ok, QMessageBox::Critical);
    }
}
