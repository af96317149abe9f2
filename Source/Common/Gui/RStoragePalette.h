#pragma once
// A palette frame bound to a palette storage: it builds its pages and buttons from the
// storage, writes them back, loads, saves and inserts palette files, saves single pages,
// and keeps an edit phase that can be cancelled.

#include "Common/Gui/RBasePalette.h"

#include <QByteArray>
#include <QIODevice>
#include <optional>

class IPaletteStorage;

class TFrStoragePalette : public TFrBasePalette
{
    Q_OBJECT
public:
    explicit TFrStoragePalette(QWidget *parent = nullptr);
    ~TFrStoragePalette() override;

    IPaletteStorage *Storage() const { return FStorage; }
    // Binds the storage (not owned) and builds the pages from it.
    void SetStorage(IPaletteStorage *Value);
    QString DataFileName() const { return FDataFileName; }
    void SetDataFileName(const QString &Value);
    QString DefaultStorageExtension() const { return FDefaultStorageExtension; }
    QObject *ItemOwner() override;

    // Each asks for a name when the given one is empty; a refusal ends the command.
    void LoadPalette(const QString &AFileName = QString());
    void SavePalette(const QString &AFileName = QString());
    void InsertPalette(const QString &AFileName = QString());
    void SavePage(const QString &AFileName = QString());
    // Saves the palette under DataFileName; in an edit phase the saved state becomes the
    // state a cancel returns to.
    void SaveData() override;

    // The edit phase: changes after BeginEdit can be undone by CancelEdit.
    void BeginEdit();
    void CancelEdit();
    void EndEdit();
    bool InEditMode() const { return FInEditMode; }
    // In an edit phase: whether the pages differ from the state at BeginEdit.
    bool IsModified();

    // Writes every page and button into the storage.
    void WriteToStorage();
    // One empty page when the palette has none.
    void ApplyOnePageRule();

protected:
    // The pages without a caption of their own, and those whose caption the language
    // shows in its own words (ShownStoredCaption), are named in the new language.
    void changeEvent(QEvent *Event) override;
    // How a page caption stored in the palette is shown: as it stands, unless the palette
    // knows it in the language in force (a palette of the program's own words). The
    // storage keeps the caption stored.
    virtual QString ShownStoredCaption(const QString &Stored) const { return Stored; }
    void InitPalette() override;
    void DeletePage() override;
    virtual void DoLoadPalette(const QString &FileName);
    virtual void DoSavePalette(const QString &FileName);
    // The edit phase's copy of the palette: Read loads the storage from the stream and
    // builds the pages from it; Write writes the pages into the storage and the storage
    // into the stream.
    virtual void ReadPaletteStream(QIODevice &Stream);
    virtual void WritePaletteStream(QIODevice &Stream);
    virtual void DoInsertPalette(const QString &FileName);
    virtual void DoSavePage(int PageIndex, const QString &FileName);
    virtual QAction *ReadPaletteItem(int PageIndex, int ItemIndex);
    virtual void WritePaletteItem(int PageIndex, int ItemIndex, QAction *Action);
    virtual bool AskLoadFileName(QString &FileName);
    virtual bool AskSaveFileName(QString &FileName);
    virtual bool AskSavePageFileName(QString &FileName);
    virtual void DataFileNameChanged() { }

    void BuildAllPages();
    void BuildPage(int PageIndex);
    QByteArray StorageBytes();

private:
    // Tells what the storage's last load read of a damaged file (ShowError).
    void TellLoadNotes();
    // What a page without a caption of its own shows, and what the storage reads for it.
    static QString UntitledPageCaption(int PageIndex);
    // Shows Stored as ShownStoredCaption gives it, remembering both for a switch of the
    // language and for writing the page back.
    void ShowStoredCaption(QWidget *Page, const QString &Stored);
    static QString StoredUntitledCaption(int PageIndex);
    QString ShownPageCaption(int PageIndex);
    // Shows the caption of a page without one of its own, and remembers it so that a
    // switch of the language can name the page anew as long as the user did not.
    void ShowUntitledCaption(QWidget *Page, int PageIndex);
    void WritePage(QWidget *Page, int StoragePage);
    // Runs Body with the storage in its temporary slot, switched back also on failure.
    template <class F> void InTempStorage(F Body);
    // The trimmed given name, else the one Ask yields; none when Ask refuses.
    std::optional<QString> ChosenFileName(
        const QString &AFileName, bool (TFrStoragePalette::*Ask)(QString &));

    QString FDataFileName;
    QString FDefaultStorageExtension;
    IPaletteStorage *FStorage = nullptr;
    std::optional<QByteArray> FBackupStream;
    bool FInEditMode = false;
};
