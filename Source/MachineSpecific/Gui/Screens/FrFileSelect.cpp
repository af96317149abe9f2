#include "MachineSpecific/Gui/Screens/FrFileSelect.h"

#include "Joblist/OvBarcode.h"
#include "Joblist/OvJoblistControlImpl.h"
#include "Joblist/OvJoblistImpl.h"
#include "MachineSpecific/Gui/Screens/JoblistDragData.h"
#include "ZelvDoc/Gui/RSimpleGraphic.h"
#include "ZelvDoc/Gui/RZelvDocPreview.h"
#include "ZelvDoc/OvZelvDocTypes.h"

#include <QComboBox>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

TFrFileSelect::TFrFileSelect(QWidget *Parent)
    : TFrData(Parent)
{
    setObjectName(QStringLiteral("FrFileSelect"));
    FDrives = new QComboBox(this);
    FDrives->setObjectName(QStringLiteral("CbDrive"));
    FFolderName = new QLabel(this);
    FFolderName->setObjectName(QStringLiteral("LbFolder"));
    FFolderName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (const QFileInfo &drive : QDir::drives())
        FDrives->addItem(drive.absoluteFilePath());
    FFolders = new QListWidget(this);
    FFolders->setObjectName(QStringLiteral("LbFolders"));
    FFiles = new QListWidget(this);
    FFiles->setObjectName(QStringLiteral("LbFiles"));
    FPreview = new TZelvDocPreview(this);
    FPreview->setObjectName(QStringLiteral("FrPreview"));
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(FFolders);
    split->addWidget(FFiles);
    split->addWidget(FPreview);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FDrives);
    layout->addWidget(FFolderName);
    layout->addWidget(split, 1);

    FMenu = new QMenu(this);
    FActPlace = FMenu->addAction(tr("Teil auflegen"));
    connect(FActPlace, &QAction::triggered, this, [this] { PlacePart(); });
    // "Teil auflegen" on a right click on a file of the list, or on the preview's frame
    // (its drawing keeps the drawing's own menu).
    for (QWidget *holder : std::initializer_list<QWidget *> { FPreview, FFiles }) {
        holder->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(holder, &QWidget::customContextMenuRequested, this, [this, holder](const QPoint &Pos) {
            UpdateContextMenu();
            if (FActPlace->isVisible())
                FMenu->popup(holder->mapToGlobal(Pos));
        });
    }

    connect(FDrives, &QComboBox::textActivated, this, [this](const QString &Drive) { SetFolder(Drive); });
    connect(FFolders, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *Item) {
        if (Item)
            SetFolder(QDir(FFolder).absoluteFilePath(Item->text()));
    });
    connect(FFiles, &QListWidget::currentItemChanged, this, &TFrFileSelect::FileSelected);
    FFiles->viewport()->installEventFilter(this);
    // A press on the preview drawing lands on its paint box: the drag starts there too.
    if (FPreview->View()) {
        FPreview->View()->installEventFilter(this);
        FPreview->View()->PaintBox()->installEventFilter(this);
    }
    FPreview->installEventFilter(this);
}

void TFrFileSelect::SetJoblist(TJoblist *Joblist, TJoblistController *Controller)
{
    FJoblist = Joblist;
    FController = Controller;
}

void TFrFileSelect::SetDefaults(const QString &DocumentsFolder, const QString &FileMask)
{
    FDefaultFolder = DocumentsFolder;
    FDefaultMask = FileMask.trimmed().isEmpty() ? QStringLiteral("*.ldf") : FileMask;
}

bool TFrFileSelect::Connect()
{
    // A fresh installation has no documents folder yet: it is made, so that the list
    // starts there.
    if (!FDefaultFolder.isEmpty() && QDir().mkpath(FDefaultFolder))
        FFolder = QDir(FDefaultFolder).absolutePath();
    FMask = FDefaultMask;
    ReloadFileList();
    return TFrData::Connect();
}

bool TFrFileSelect::Disconnect()
{
    return TFrData::Disconnect();
}

void TFrFileSelect::RefreshData()
{
    ReloadFileList();
    TFrData::RefreshData();
}

void TFrFileSelect::SetFolder(const QString &Value)
{
    const QString folder = QDir(Value).absolutePath();
    if (folder == FFolder || !QFileInfo(folder).isDir())
        return;
    FFolder = folder;
    ReloadFileList();
}

void TFrFileSelect::SetFileMask(const QString &Value)
{
    const QString mask = Value.trimmed().isEmpty() ? QStringLiteral("*.ldf") : Value;
    if (mask == FMask)
        return;
    FMask = mask;
    ReloadFileList();
}

void TFrFileSelect::ReloadFileList()
{
    const QString selected = SelectedFile();
    const QDir dir(FFolder);
    FFolderName->setText(QDir::toNativeSeparators(FFolder));
    FFolderName->setToolTip(FFolderName->text());
    FFolders->clear();
    if (!FFolder.isEmpty() && !dir.isRoot())
        FFolders->addItem(QStringLiteral(".."));
    FFolders->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    const QSignalBlocker block(FFiles);
    FFiles->clear();
    const QStringList masks = FMask.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    FFiles->addItems(dir.entryList(masks, QDir::Files, QDir::Name | QDir::IgnoreCase));
    // The selected file stays selected when it is still there.
    const QList<QListWidgetItem *> found = FFiles->findItems(QFileInfo(selected).fileName(), Qt::MatchExactly);
    if (!selected.isEmpty() && !found.isEmpty()) {
        FFiles->setCurrentItem(found.first());
        // Saved in the editor (or changed by anyone) meanwhile: the preview shows the file
        // as it is now.
        if (QFileInfo(selected).lastModified() != FShownModified)
            FileSelected();
    }
}

QString TFrFileSelect::SelectedFile() const
{
    const QListWidgetItem *item = FFiles->currentItem();
    return item ? QDir(FFolder).filePath(item->text()) : QString();
}

void TFrFileSelect::SelectFile(const QString &FileName)
{
    const QList<QListWidgetItem *> found = FFiles->findItems(FileName, Qt::MatchFixedString);
    FFiles->setCurrentItem(found.isEmpty() ? nullptr : found.first());
    if (found.isEmpty())
        FileSelected();
}

void TFrFileSelect::FileSelected()
{
    const QString file = SelectedFile();
    FShownModified = QFileInfo(file).lastModified();
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        if (FController) {
            try {
                FController->LoadPreview(file);
            } catch (const Exception &) {
                // An unreadable file is shown (with its reason) by the preview alone.
            }
        }
        FPreview->ShowFile(file);
    } else {
        FPreview->ShowFile(QString());
    }
}

void TFrFileSelect::ShowPreviewDocument()
{
    const std::shared_ptr<IZelvDoc> doc = FController ? FController->Preview() : nullptr;
    if (doc && !doc->AktFileName().isEmpty() && QFileInfo(doc->AktFileName()).isFile())
        FPreview->ShowFile(doc->AktFileName());
    else
        FPreview->ShowFile(QString());
}

void TFrFileSelect::UpdateContextMenu()
{
    FActPlace->setVisible(FBarcode && FBarcode->Active());
}

bool TFrFileSelect::PlacePart()
{
    UpdateContextMenu();
    const std::shared_ptr<IZelvDoc> doc = FController ? FController->Preview() : nullptr;
    if (!FActPlace->isVisible() || !doc || doc->AktFileName().isEmpty())
        return false;
    // The placement takes the file itself, as after a scan of its name.
    return FBarcode->PlaceFile(doc->AktFileName());
}

bool TFrFileSelect::BeginDocumentDrag()
{
    if (!FController || !FController->Preview())
        return false;
    return FController->StartDrag(FController->Preview());
}

void TFrFileSelect::EndDocumentDrag()
{
    if (FController)
        FController->CancelDrag();
}

void TFrFileSelect::RunDrag()
{
    FDragRequest = false;
    if (!BeginDocumentDrag())
        return;
    auto *drag = new QDrag(this); // deletes itself after the drop
    drag->setMimeData(CreateJoblistDragData());
    drag->exec(Qt::CopyAction | Qt::MoveAction);
    EndDocumentDrag();
}

bool TFrFileSelect::eventFilter(QObject *Watched, QEvent *Event)
{
    const bool fromList = Watched == FFiles->viewport();
    const bool fromPreview = Watched == FPreview
        || (FPreview->View()
            && (Watched == static_cast<QObject *>(FPreview->View()) || Watched == FPreview->View()->PaintBox()));
    if (!fromList && !fromPreview)
        return TFrData::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(Event);
        if (mouse->button() != Qt::LeftButton)
            break;
        // (While the preview zooms, its box is drawn instead.)
        if (fromPreview && !(FPreview->View() && FPreview->View()->Zooming())) {
            RunDrag();
            return true;
        }
        if (fromPreview)
            break;
        FDragRequest = !FController || !FController->AktDrag();
        FPressPos = mouse->position().toPoint();
        break;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        FDragRequest = false;
        break;
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(Event);
        if (fromList && FDragRequest && (mouse->buttons() & Qt::LeftButton)
            && (mouse->position().toPoint() - FPressPos).manhattanLength() >= cDragThreshold) {
            // The file under the press is the one dragged.
            if (QListWidgetItem *item = FFiles->itemAt(FPressPos); item && item != FFiles->currentItem())
                FFiles->setCurrentItem(item);
            RunDrag();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return TFrData::eventFilter(Watched, Event);
}
