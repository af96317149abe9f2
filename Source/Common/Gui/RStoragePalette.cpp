/*
 * Carries pages and buttons between the tabs and a palette storage. Reading runs from
 * BuildAllPages through BuildPage to the single items, writing from WriteToStorage through
 * WritePage. The same storage object serves files, streams and, switched to its temporary content,
 * inserted palettes and single saved pages. The commands settle the file name first and only then
 * touch pages or storage. Edit mode keeps the palette as bytes, to detect changes and to go back.
 * A storage has to be set before any of this.
 */
#include "Common/Gui/RStoragePalette.h"

#include "Common/EkCommon.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/OvCustomPaletteStorage.h"

#include <QAction>
#include <QBuffer>
#include <QScopeGuard>
#include <QTabWidget>

TFrStoragePalette::TFrStoragePalette(QWidget *parent)
    : TFrBasePalette(parent)
{
    FDefaultStorageExtension = QStringLiteral("BIN");
}

TFrStoragePalette::~TFrStoragePalette() = default;

// Back to the built-in extension; SetStorage replaces it with the storage's own.
void TFrStoragePalette::InitPalette()
{
    TFrBasePalette::InitPalette();
    FDefaultStorageExtension = QStringLiteral("BIN");
}

// Falls back to the frame when there is no storage or the storage names no owner.
QObject *TFrStoragePalette::ItemOwner()
{
    if (FStorage)
        if (QObject *owner = FStorage->ItemOwner())
            return owner;
    return this;
}

void TFrStoragePalette::SetStorage(IPaletteStorage *Value)
{
    if (Value == FStorage)
        return;
    FStorage = Value;
    // Setting no storage only drops the pointer; the pages shown stay.
    if (!FStorage)
        return;
    InUpdate([&] {
        ClearPages();
        BuildAllPages();
        // Has to follow the building: only then is it known whether the storage had no pages and
        // an empty one is needed.
        ApplyOnePageRule();
        // Set directly and not through SetDataFileName, since the name comes from the storage and
        // need not be written back to it.
        FDataFileName = FStorage->FileName();
        FDefaultStorageExtension = FStorage->DefaultStorageExtension();
        if (PageCount() > 0)
            PageControl()->setCurrentIndex(0);
        // Comes last, so that nothing done while building counts as a change by the user.
        SetModified(false);
    });
}

void TFrStoragePalette::SetDataFileName(const QString &Value)
{
    if (Value == FDataFileName)
        return;
    FDataFileName = Value;
    if (FStorage)
        FStorage->SetFileName(Value);
    DataFileNameChanged();
}

// Adds the storage's pages to those already there. Callers that want a replacement clear first;
// DoInsertPalette relies on the adding.
void TFrStoragePalette::BuildAllPages()
{
    InUpdate([&] {
        for (int i = 0; i < FStorage->PageCount(); ++i)
            BuildPage(i);
    });
}

QString TFrStoragePalette::UntitledPageCaption(int PageIndex)
{
    return tr("Seite %1").arg(PageIndex + 1);
}

QString TFrStoragePalette::ShownPageCaption(int PageIndex)
{
    // The storage names a page without a caption "Page " and its index (a file's default,
    // never shown as it stands): the tab says so in the user's language, counted from 1.
    const QString caption = FStorage->GetPageCaption(PageIndex);
    // At index 2 the stored "Page 2" is shown as "Seite 3" in the untranslated text. The same
    // "Page 2" at index 0 is not the default there and passes as an ordinary caption.
    return caption == StoredUntitledCaption(PageIndex) ? UntitledPageCaption(PageIndex)
                                                       : ShownStoredCaption(caption);
}

QString TFrStoragePalette::StoredUntitledCaption(int PageIndex)
{
    // Not translated on purpose: it is compared with and written to the storage, whatever the
    // user's language.
    return QStringLiteral("Page ") + QString::number(PageIndex);
}

void TFrStoragePalette::ShowUntitledCaption(QWidget *Page, int PageIndex)
{
    const QString caption = UntitledPageCaption(PageIndex);
    PageControl()->setTabText(PageControl()->indexOf(Page), caption);
    // The shown text is remembered, so that changeEvent can tell an untouched caption from one the
    // user changed. The index is kept as well, to form the caption anew in the next language.
    Page->setProperty("UntitledCaption", caption);
    Page->setProperty("UntitledIndex", PageIndex);
}

void TFrStoragePalette::changeEvent(QEvent *Event)
{
    TFrBasePalette::changeEvent(Event);
    if (Event->type() != QEvent::LanguageChange || !PageControl())
        return;
    for (int i = 0; i < PageControl()->count(); ++i) {
        QWidget *page = PageControl()->widget(i);
        const QVariant shown = page->property("UntitledCaption");
        // A page the user renamed keeps the name.
        if (shown.isValid() && PageControl()->tabText(i) == shown.toString())
            ShowUntitledCaption(page, page->property("UntitledIndex").toInt());
        // Translated again from the stored words, not from the text on the tab, which is already
        // in the former language.
        const QVariant stored = page->property("StoredCaption");
        if (stored.isValid()
            && PageControl()->tabText(i) == page->property("ShownCaption").toString())
            ShowStoredCaption(page, stored.toString());
    }
}

void TFrStoragePalette::ShowStoredCaption(QWidget *Page, const QString &Stored)
{
    const QString caption = ShownStoredCaption(Stored);
    PageControl()->setTabText(PageControl()->indexOf(Page), caption);
    Page->setProperty("StoredCaption", Stored);
    Page->setProperty("ShownCaption", caption);
}

void TFrStoragePalette::BuildPage(int PageIndex)
{
    QWidget *page = AddPage();
    if (FStorage->GetPageCaption(PageIndex) == StoredUntitledCaption(PageIndex))
        ShowUntitledCaption(page, PageIndex);
    else
        ShowStoredCaption(page, FStorage->GetPageCaption(PageIndex));
    // The bar is fitted once when the page is built, not for every button.
    TPaletteToolBar *toolBar = GetToolBarOnPage(page);
    toolBar->HoldSize();
    {
        // The guard ends with this block, so the bar is released before FitPage, and also when
        // reading an item throws.
        const auto release = qScopeGuard([toolBar] { toolBar->ReleaseSize(); });
        // An item that yields no action gets no button. If item 1 of 0 to 2 fails, the other two
        // become buttons 0 and 1 and are written back under these numbers.
        for (int j = 0; j < FStorage->GetPageItemCount(PageIndex); ++j)
            if (QAction *action = ReadPaletteItem(PageIndex, j))
                AddActionButton(page, action);
    }
    FitPage(page);
}

// The palette keeps at least one page, so there is a place for new buttons.
void TFrStoragePalette::ApplyOnePageRule()
{
    if (PageCount() == 0)
        AddPage();
}

QAction *TFrStoragePalette::ReadPaletteItem(int PageIndex, int ItemIndex)
{
    return qobject_cast<QAction *>(FStorage->LoadPageItem(PageIndex, ItemIndex));
}

void TFrStoragePalette::WritePaletteItem(int PageIndex, int ItemIndex, QAction *Action)
{
    FStorage->StorePageItem(PageIndex, ItemIndex, Action);
}

void TFrStoragePalette::WritePage(QWidget *Page, int StoragePage)
{
    // The reverse of BuildPage: at storage page 2 an untouched "Seite 3" goes back as "Page 2",
    // while a caption the user typed is written as it stands.
    QString caption = PageControl()->tabText(PageControl()->indexOf(Page));
    // A page without a caption of its own stays without one in the file, and a caption
    // shown in the language's words keeps the words stored.
    if (caption == UntitledPageCaption(StoragePage))
        caption = StoredUntitledCaption(StoragePage);
    else if (Page->property("StoredCaption").isValid()
        && caption == Page->property("ShownCaption").toString())
        caption = Page->property("StoredCaption").toString();
    FStorage->SetPageCaption(StoragePage, caption);
    const QList<TPaletteButton *> &buttons = GetToolBarOnPage(Page)->Buttons();
    // The count covers each button, also one without an action, whose place is then left unset.
    FStorage->SetPageItemCount(StoragePage, int(buttons.size()));
    for (int j = 0; j < buttons.size(); ++j)
        if (QAction *action = buttons[j]->defaultAction())
            WritePaletteItem(StoragePage, j, action);
}

void TFrStoragePalette::WriteToStorage()
{
    EK_ASSERT(FStorage != nullptr);
    // Emptied first, so that no page or item of the former content survives when the palette has
    // become smaller.
    FStorage->ClearStorage();
    FStorage->SetPageCount(PageCount());
    for (int i = 0; i < PageCount(); ++i)
        WritePage(Page(i), i);
}

template <class F> void TFrStoragePalette::InTempStorage(F Body)
{
    EK_ASSERT(FStorage != nullptr);
    // Must not be nested: the inner call would switch the temporary content off while the outer
    // one still works on it.
    EK_ASSERT(!FStorage->UseTemp());
    FStorage->SetUseTemp(true);
    try {
        Body();
    } catch (...) {
        // Switched back before the error goes on, else later loads and saves would work on the
        // temporary content.
        FStorage->SetUseTemp(false);
        throw;
    }
    FStorage->SetUseTemp(false);
}

void TFrStoragePalette::DoLoadPalette(const QString &FileName)
{
    EK_ASSERT(FStorage != nullptr);
    FStorage->LoadStorage(FileName);
    BuildAllPages();
    ApplyOnePageRule();
    // Told last, when the pages already stand behind the message.
    TellLoadNotes();
}

void TFrStoragePalette::TellLoadNotes()
{
    // Only this storage class keeps load notes; with another one, or without a ShowError handler,
    // nothing is told.
    const auto *storage = dynamic_cast<const TCustomPaletteStorage *>(FStorage);
    if (storage && !storage->LoadNotes().isEmpty() && ShowError)
        ShowError(storage->LoadNotes().join(u'\n'));
}

void TFrStoragePalette::DoSavePalette(const QString &FileName)
{
    WriteToStorage();
    FStorage->SaveStorage(FileName);
}

void TFrStoragePalette::DoInsertPalette(const QString &FileName)
{
    // The file is read into the temporary content, so the storage's main content stays, and its
    // pages are added behind the present ones.
    InTempStorage([&] {
        FStorage->LoadStorage(FileName);
        BuildAllPages();
    });
    TellLoadNotes();
}

void TFrStoragePalette::DoSavePage(int PageIndex, const QString &FileName)
{
    InTempStorage([&] {
        FStorage->ClearStorage();
        FStorage->SetPageCount(1);
        // The page becomes page 0 of a one-page palette, whatever its place among the tabs.
        WritePage(Page(PageIndex), 0);
        FStorage->SaveStorage(ForceDefaultExt(FileName, FDefaultStorageExtension));
    });
}

// The base has no dialogs: a command called without a name does nothing unless a derived class
// overrides these questions.
bool TFrStoragePalette::AskLoadFileName(QString &FileName)
{
    Q_UNUSED(FileName);
    return false;
}

bool TFrStoragePalette::AskSaveFileName(QString &FileName)
{
    Q_UNUSED(FileName);
    return false;
}

bool TFrStoragePalette::AskSavePageFileName(QString &FileName)
{
    Q_UNUSED(FileName);
    return false;
}

std::optional<QString> TFrStoragePalette::ChosenFileName(
    const QString &AFileName, bool (TFrStoragePalette::*Ask)(QString &))
{
    QString name = AFileName.trimmed();
    // A blank name counts as none. The call through the member pointer is virtual, so the derived
    // class's dialog is the one that runs. No value means the user cancelled.
    if (name.isEmpty() && !(this->*Ask)(name))
        return std::nullopt;
    return name;
}

void TFrStoragePalette::LoadPalette(const QString &AFileName)
{
    // Asked before the file name, so that the user can still keep unsaved changes or stop.
    if (!QuerySave())
        return;
    const std::optional<QString> chosen
        = ChosenFileName(AFileName, &TFrStoragePalette::AskLoadFileName);
    if (!chosen)
        return;
    const QString &name = *chosen;
    InUpdate([&] {
        ClearPalette();
        DoLoadPalette(name);
        // Follows the loading, so when that throws the former file name stays in force.
        SetDataFileName(ForceDefaultExt(name, FDefaultStorageExtension));
        if (PageCount() > 0)
            PageControl()->setCurrentIndex(0);
        SetModified(false);
    });
}

void TFrStoragePalette::SavePalette(const QString &AFileName)
{
    const std::optional<QString> chosen
        = ChosenFileName(AFileName, &TFrStoragePalette::AskSaveFileName);
    if (!chosen)
        return;
    const QString &name = *chosen;
    DoSavePalette(name);
    // Name and modified flag change only after the saving went through; an error leaves the
    // palette marked as it was.
    SetDataFileName(name);
    SetModified(false);
}

void TFrStoragePalette::InsertPalette(const QString &AFileName)
{
    const std::optional<QString> chosen
        = ChosenFileName(AFileName, &TFrStoragePalette::AskLoadFileName);
    if (!chosen)
        return;
    const QString &name = *chosen;
    InUpdate([&] {
        DoInsertPalette(name);
        // The palette keeps its own file name, and the added pages are a change still to be saved
        // there.
        SetModified(true);
    });
}

void TFrStoragePalette::SavePage(const QString &AFileName)
{
    const std::optional<QString> chosen
        = ChosenFileName(AFileName, &TFrStoragePalette::AskSavePageFileName);
    if (!chosen)
        return;
    const QString &name = *chosen;
    // Writes the active page to a file of its own; the palette's file name and modified flag are
    // not touched.
    DoSavePage(PageControl()->currentIndex(), name);
}

void TFrStoragePalette::SaveData()
{
    SavePalette(FDataFileName);
    // Ending and beginning again takes a fresh backup, which becomes the state CancelEdit returns
    // to.
    if (FInEditMode) {
        EndEdit();
        BeginEdit();
    }
}

void TFrStoragePalette::DeletePage()
{
    TFrBasePalette::DeletePage();
    ApplyOnePageRule();
}

void TFrStoragePalette::ReadPaletteStream(QIODevice &Stream)
{
    // Adds to the pages present, so CancelEdit clears them before it calls this.
    FStorage->LoadFromStream(Stream);
    BuildAllPages();
}

void TFrStoragePalette::WritePaletteStream(QIODevice &Stream)
{
    // The bytes come by way of the storage, so its content is replaced by what the tabs show now.
    // This also happens when IsModified merely compares.
    WriteToStorage();
    FStorage->SaveToStream(Stream);
}

QByteArray TFrStoragePalette::StorageBytes()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WritePaletteStream(buffer);
    return bytes;
}

void TFrStoragePalette::BeginEdit()
{
    // Edit mode does not nest; a second backup would overwrite the state to go back to.
    EK_ASSERT(!FInEditMode && !FBackupStream);
    FBackupStream = StorageBytes();
    FInEditMode = true;
}

bool TFrStoragePalette::IsModified()
{
    if (!FInEditMode)
        return false;
    return !SameStreamContent(StorageBytes(), *FBackupStream);
}

void TFrStoragePalette::CancelEdit()
{
    EK_ASSERT(FInEditMode && FBackupStream);
    // The pages are rebuilt only when something differs; otherwise the present buttons stay.
    if (IsModified()) {
        InUpdate([&] {
            ClearPages();
            // The buffer reads the backup in place, so the backup may be dropped only after this
            // block.
            QBuffer buffer(&*FBackupStream);
            buffer.open(QIODevice::ReadOnly);
            ReadPaletteStream(buffer);
            ApplyOnePageRule();
        });
    }
    FBackupStream.reset();
    FInEditMode = false;
}

void TFrStoragePalette::EndEdit()
{
    EK_ASSERT(FInEditMode && FBackupStream);
    // The edited pages stay and only the way back is given up; nothing is saved here.
    FBackupStream.reset();
    FInEditMode = false;
}
