#include "GlobalConfig/Gui/FGlbEdit.h"

#include "GlobalConfig/Gui/DGlobalStore.h"
#include "GlobalConfig/Gui/OvRangeEntry.h"
#include "GlobalConfig/Gui/OvSettingsEditGate.h"
#include "GlobalConfig/OvGlbCfgBase.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "GlobalConfig/OvOwnSettingsFile.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolBox>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

const QString FormStateSection = QStringLiteral("TFormGlbEdit");

const char *const GroupNames[3] = { QT_TRANSLATE_NOOP("TFormGlbEdit", "Arbeitsumgebung"),
    QT_TRANSLATE_NOOP("TFormGlbEdit", "Maschinenmanager"),
    QT_TRANSLATE_NOOP("TFormGlbEdit", "Import / Export") };

// The page container: at least 545 by 404 pixels, and as large as its largest page
// needs. A fixed minimum in its place would let the window squeeze a wider page (the
// first size of a window is at most two thirds of the screen), cutting labels and fields.
class TPageStack : public QStackedWidget
{
public:
    using QStackedWidget::QStackedWidget;
    QSize minimumSizeHint() const override
    {
        return QStackedWidget::minimumSizeHint().expandedTo(QSize(545, 404));
    }
};

} // namespace

TFormGlbEdit::TFormGlbEdit(
    QWidget *parent, TGlbCfgList *List, TGlbCfgSystem *System, TCustomIniFile *FormState)
    : QDialog(parent)
    , FList(List ? List : GlbCfgList())
    , FSystem(System ? System : GlbCfgSystem())
    , FFormState(FormState         ? FormState
              : TdmGlobalStore::Instance() ? TdmGlobalStore::Instance()->AppRegIniFile()
                                           : nullptr)
{
    setObjectName(QStringLiteral("TFormGlbEdit"));
    TellUser = [this](const QString &Text) { QMessageBox::warning(this, windowTitle(), Text); };
    TellDone = [this](const QString &Text) { QMessageBox::information(this, windowTitle(), Text); };

    FGroups = new QToolBox(this);
    FGroups->setMinimumWidth(170);
    for (int g = 0; g < 3; ++g) {
        FGroupLists[g] = new QListWidget(FGroups);
        FGroupLists[g]->setObjectName(QStringLiteral("grpItems%1").arg(g));
        FGroupIndex[g] = -1;
        connect(FGroupLists[g], &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { SetSelectedFrame(item->data(Qt::UserRole).toInt()); });
    }
    FCaption = new QLabel(this);
    FCaption->setObjectName(QStringLiteral("pnlCaption"));
    QFont bold = FCaption->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    FCaption->setFont(bold);
    FCaption->setFrameShape(QFrame::StyledPanel);
    FCaption->setMargin(4);
    FReadOnlyNote = new QLabel(this);
    FReadOnlyNote->setObjectName(QStringLiteral("lblReadOnly"));
    FReadOnlyNote->setWordWrap(true);
    FReadOnlyNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FOwnSettings = new QPushButton(this);
    FOwnSettings->setObjectName(QStringLiteral("btnOwnSettings"));
    FOwnSettings->setAutoDefault(false);
    connect(FOwnSettings, &QPushButton::clicked, this, &TFormGlbEdit::ActOwnSettingsExecute);
    FData = new TPageStack(this);

    FOk = new QPushButton(this);
    FCancel = new QPushButton(this);
    FApply = new QPushButton(this);
    for (QPushButton *b : { FOk, FCancel, FApply }) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(FOk, &QPushButton::clicked, this, &TFormGlbEdit::ActOKExecute);
    connect(FApply, &QPushButton::clicked, this, &TFormGlbEdit::ActApplyExecute);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The level may drop while the dialog is open (the control's log-in ends): what waits
    // for it is greyed at once.
    FGate = new TSettingsEditGate(this);
    connect(FGate, &TSettingsEditGate::Changed, this, &TFormGlbEdit::UpdateOk);

    auto *right = new QVBoxLayout;
    right->addWidget(FCaption);
    right->addWidget(FData, 1);
    auto *top = new QHBoxLayout;
    top->addWidget(FGroups);
    top->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(FOk);
    buttons->addWidget(FCancel);
    buttons->addWidget(FApply);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    auto *note = new QHBoxLayout;
    note->addWidget(FReadOnlyNote, 1);
    note->addWidget(FOwnSettings, 0, Qt::AlignTop);
    layout->addLayout(note);
    layout->addLayout(buttons);

    BuildPages();
    RetranslateUi();
    UpdateOk();
    RestoreFormState();
}

TFormGlbEdit::~TFormGlbEdit() = default;

void TFormGlbEdit::BuildPages()
{
    FSelectedFrame = -1;
    for (const TGlbCfgFrameClass &cls : GlbCfgFrameClasses()) {
        if (cls.FrameEnabled && !cls.FrameEnabled())
            continue;
        TFrGlbCfgBase *frame = cls.Create(FData);
        frame->setObjectName(cls.ClassName);
        FData->addWidget(frame);
        frame->LoadData();
        const int group = qBound(0, frame->FrameGroup(), 2);
        if (FGroupIndex[group] < 0) {
            // Groups appear in their fixed order, each when its first page arrives.
            int at = 0;
            for (int g = 0; g < group; ++g)
                if (FGroupIndex[g] >= 0)
                    ++at;
            FGroupIndex[group] = FGroups->insertItem(at, FGroupLists[group], QString());
            for (int g = group + 1; g < 3; ++g)
                if (FGroupIndex[g] >= 0)
                    ++FGroupIndex[g];
        }
        auto *item = new QListWidgetItem(FGroupLists[group]);
        item->setData(Qt::UserRole, int(FCfgFrames.size()));
        FCfgFrames.push_back(frame);
    }
    for (int g = 0; g < 3; ++g)
        if (FGroupIndex[g] < 0)
            FGroupLists[g]->hide();
    int page = FSystem ? FSystem->ConfigPage() : 0;
    if (page < 0 || page >= int(FCfgFrames.size()))
        page = 0;
    if (!FCfgFrames.empty())
        SetSelectedFrame(page);
}

void TFormGlbEdit::SetSelectedFrame(int Value)
{
    if (Value == FSelectedFrame || Value < 0 || Value >= int(FCfgFrames.size()))
        return;
    FSelectedFrame = Value;
    TFrGlbCfgBase *frame = FCfgFrames[size_t(Value)];
    FData->setCurrentWidget(frame);
    frame->RefreshData();
    FCaption->setText(frame->FrameCaption());
    const int group = qBound(0, frame->FrameGroup(), 2);
    if (FGroupIndex[group] >= 0)
        FGroups->setCurrentIndex(FGroupIndex[group]);
    for (int i = 0; i < FGroupLists[group]->count(); ++i)
        if (FGroupLists[group]->item(i)->data(Qt::UserRole).toInt() == Value)
            FGroupLists[group]->setCurrentRow(i);
}

void TFormGlbEdit::RetranslateUi()
{
    const QString product = QCoreApplication::applicationName().isEmpty()
        ? QStringLiteral("Orvano")
        : QCoreApplication::applicationName();
    setWindowTitle(tr("%1 Konfiguration").arg(product));
    FOk->setText(tr("OK"));
    FCancel->setText(tr("Abbruch"));
    FApply->setText(tr("Anwenden"));
    FOwnSettings->setText(tr("Eigene Einstellungen anlegen"));
    for (int g = 0; g < 3; ++g) {
        if (FGroupIndex[g] >= 0)
            FGroups->setItemText(FGroupIndex[g], tr(GroupNames[g]));
        for (int i = 0; i < FGroupLists[g]->count(); ++i) {
            QListWidgetItem *item = FGroupLists[g]->item(i);
            item->setText(FCfgFrames[size_t(item->data(Qt::UserRole).toInt())]->FrameCaption());
        }
    }
    if (const TFrGlbCfgBase *frame = CurrentFrame())
        FCaption->setText(frame->FrameCaption());
    UpdateOk();
}

void TFormGlbEdit::changeEvent(QEvent *event)
{
    // The pages retranslate themselves on the same event, and their captions are
    // asked afresh here.
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    QDialog::changeEvent(event);
}

TFrGlbCfgBase *TFormGlbEdit::CurrentFrame() const
{
    return FSelectedFrame < 0 ? nullptr : FCfgFrames[size_t(FSelectedFrame)];
}

QString TFormGlbEdit::CaptionStrip() const
{
    return FCaption->text();
}

bool TFormGlbEdit::GroupVisible(int Group) const
{
    return FGroupIndex[Group] >= 0;
}

QStringList TFormGlbEdit::GroupCaptions(int Group) const
{
    QStringList captions;
    for (int i = 0; i < FGroupLists[Group]->count(); ++i)
        captions << FGroupLists[Group]->item(i)->text();
    return captions;
}

bool TFormGlbEdit::SavePages()
{
    for (TFrGlbCfgBase *frame : FCfgFrames)
        frame->SaveData();
    if (!FList)
        return true;
    const QString file = QDir::toNativeSeparators(FList->FileName());
    try {
        if (FList->SaveToFile(QString()))
            return true;
        // The file may have become write-protected since the dialog opened.
        UpdateOk();
        TellUser(tr("Die Einstellungen wurden nicht gespeichert, sie gelten nur bis zum "
                    "Programmende: %1 kann nicht geschrieben werden (%2).")
                .arg(file, FList->WriteRefusal()));
    } catch (const Exception &e) {
        // The write failed; the message names the file and the system's reason.
        TellUser(tr("Die Einstellungen wurden nicht gespeichert.") + u'\n' + e.Message());
    }
    return false;
}

bool TFormGlbEdit::RefusedNow()
{
    UpdateOk();
    if (FEditRefusal.isEmpty())
        return false;
    TellUser(tr("Die Einstellungen wurden nicht geändert. %1").arg(FEditRefusal));
    return true;
}

bool TFormGlbEdit::RefuseOutOfRange()
{
    QString text;
    QAbstractSpinBox *field = FirstRangeRefusal(*this, text);
    if (!field)
        return false;
    for (size_t i = 0; i < FCfgFrames.size(); ++i)
        if (FCfgFrames[i]->isAncestorOf(field))
            SetSelectedFrame(int(i));
    TellUser(tr("Die Einstellungen wurden nicht gespeichert.") + u'\n' + text);
    field->setFocus();
    return true;
}

void TFormGlbEdit::ActOwnSettingsExecute()
{
    if (!FList || !GlbCfgPathes() || RefusedNow() || RefuseOutOfRange())
        return;
    // What OK would take: every page valid, then copied into the settings.
    for (size_t i = 0; i < FCfgFrames.size(); ++i)
        if (!FCfgFrames[i]->Validate()) {
            SetSelectedFrame(int(i));
            return;
        }
    for (TFrGlbCfgBase *frame : FCfgFrames)
        frame->SaveData();
    try {
        FOwnSettingsFile = MakeOwnSettingsFile(*FList, *GlbCfgPathes());
    } catch (const Exception &e) {
        TellUser(tr("Die Einstellungen wurden nicht gespeichert.") + u'\n' + e.Message());
        return;
    }
    UpdateOk();
    TellDone(tr("Die Einstellungen wurden als %1 gespeichert. Sie gelten nach einem Neustart des "
                "Programms.")
                 .arg(QDir::toNativeSeparators(FOwnSettingsFile)));
}

void TFormGlbEdit::ActApplyExecute()
{
    if (!RefusedNow() && !RefuseOutOfRange())
        SavePages();
}

void TFormGlbEdit::ActOKExecute()
{
    // A level that dropped since the dialog opened takes nothing of it: the pages stay
    // as they are (Cancel drops them). A number beyond a field's range stays in its
    // field, and nothing is saved.
    if (RefusedNow() || RefuseOutOfRange())
        return;
    // Every page validates before anything is written: a refused page leaves the
    // settings and the INI file as they were.
    for (size_t i = 0; i < FCfgFrames.size(); ++i)
        if (!FCfgFrames[i]->Validate()) {
            SetSelectedFrame(int(i));
            return;
        }
    if (FSystem)
        FSystem->SetConfigPage(FSelectedFrame);
    // A save that failed leaves the dialog open: the user was told and may still cancel.
    if (!SavePages())
        return;
    accept();
}

void TFormGlbEdit::done(int r)
{
    SaveFormState();
    QDialog::done(r);
}

void TFormGlbEdit::RestoreFormState()
{
    if (!FFormState)
        return;
    const QRect g = geometry();
    const int w = FFormState->ReadInteger(FormStateSection, QStringLiteral("Width"), 0);
    const int h = FFormState->ReadInteger(FormStateSection, QStringLiteral("Height"), 0);
    if (w <= 0 || h <= 0)
        return;
    const QRect stored(FFormState->ReadInteger(FormStateSection, QStringLiteral("Left"), g.left()),
        FFormState->ReadInteger(FormStateSection, QStringLiteral("Top"), g.top()), w, h);
    // A place on a screen that is no longer there is dropped: the window would be out of
    // reach. The size is kept (the dialog's minimum still holds).
    // A place partly beyond a (smaller) screen's edge is moved onto it.
    if (const QScreen *screen = QGuiApplication::screenAt(stored.center())) {
        const QRect room = screen->availableGeometry();
        QRect placed = stored;
        placed.moveRight(std::min(placed.right(), room.right()));
        placed.moveBottom(std::min(placed.bottom(), room.bottom()));
        placed.moveLeft(std::max(placed.left(), room.left()));
        placed.moveTop(std::max(placed.top(), room.top()));
        setGeometry(placed);
    } else {
        resize(w, h);
    }
}

void TFormGlbEdit::SaveFormState()
{
    if (!FFormState || !isVisible())
        return;
    const QRect g = geometry();
    FFormState->WriteInteger(FormStateSection, QStringLiteral("Left"), g.left());
    FFormState->WriteInteger(FormStateSection, QStringLiteral("Top"), g.top());
    FFormState->WriteInteger(FormStateSection, QStringLiteral("Width"), g.width());
    FFormState->WriteInteger(FormStateSection, QStringLiteral("Height"), g.height());
}

void TFormGlbEdit::UpdateOk()
{
    const QString refusal = FList ? FList->WriteRefusal() : QString();
    const bool readOnly = !refusal.isEmpty();
    FEditRefusal = FGate->Refusal();
    const bool waiting = !FEditRefusal.isEmpty();
    FData->setEnabled(!waiting);
    FOk->setEnabled(!readOnly && !waiting);
    FApply->setEnabled(!waiting);
    FReadOnlyNote->setVisible(readOnly || waiting);
    // The program's own settings file can be made where the user may write: only while
    // the read-only default is in use, and once.
    FOwnSettings->setVisible(
        !waiting && readOnly && FList->ReadOnly() && GlbCfgPathes() && FOwnSettingsFile.isEmpty());
    if (waiting)
        FReadOnlyNote->setText(tr("Die Einstellungen sind gesperrt: %1 Abbruch schließt das Fenster, ohne etwas "
                                  "zu ändern.")
                                   .arg(FEditRefusal));
    else if (readOnly && !FList->ReadOnly())
        // The program's own file, write-protected (or on a read-only file system).
        FReadOnlyNote->setText(
            tr("Die Einstellungen sind schreibgeschützt: %1 kann nicht geschrieben werden (%2). "
               "Anwenden gilt nur bis zum Programmende.")
                .arg(QDir::toNativeSeparators(FList->FileName()), refusal));
    else if (readOnly && !FOwnSettingsFile.isEmpty())
        FReadOnlyNote->setText(
            tr("Die Einstellungen sind als %1 gespeichert und gelten nach einem Neustart des "
               "Programms; bis dahin wird %2 nicht geschrieben.")
                .arg(QDir::toNativeSeparators(FOwnSettingsFile),
                    QDir::toNativeSeparators(FList->FileName())));
    else if (readOnly)
        // A copy of the file made by hand in that folder would leave this installation's
        // folders at the next start; the button keeps them.
        FReadOnlyNote->setText(tr(
            "Die Einstellungen sind schreibgeschützt: %1 wird nicht geschrieben. Anwenden "
            "gilt nur bis zum Programmende. \"Eigene Einstellungen anlegen\" speichert sie als %2, "
            "mit den Ordnern dieser Installation; sie gelten nach einem Neustart des Programms.")
                                   .arg(QDir::toNativeSeparators(FList->FileName()),
                                       QDir::toNativeSeparators(TGlbCfgList::WritableOwnIniFileName(
                                           FList->ProgramFileName()))));
}

QString TFormGlbEdit::ReadOnlyNote() const
{
    return FReadOnlyNote->isVisibleTo(this) ? FReadOnlyNote->text() : QString();
}

void TFormGlbEdit::showEvent(QShowEvent *event)
{
    UpdateOk();
    QDialog::showEvent(event);
}

void TFormGlbEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
