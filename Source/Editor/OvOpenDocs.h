#pragma once
// The open documents of the editor, one tab each, in tab order, and the current one. A
// document instance may show in several tabs (they then share its name); a file name
// belongs to one instance. Each tab keeps the editor graphic's view state of the time
// the user left it. No widgets: the editor module drives the list, the window shows it.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TZelvDoc;

class TOpenDocs
{
public:
    struct TEntry {
        std::shared_ptr<TZelvDoc> Doc;
        QString FileName;
        // The graphic's saved view (zoom, rotation, viewport); empty until first left.
        QByteArray ViewState;
    };
    using TDocFactory = std::function<std::shared_ptr<TZelvDoc>()>;

    // Factory: makes the document of a new tab (by default a new workpiece document).
    explicit TOpenDocs(std::function<void()> AOnChanged = {}, TDocFactory AFactory = {});

    int Count() const { return int(FEntries.size()); }
    const TEntry &Items(int I) const { return FEntries.at(std::size_t(I)); }
    // The document of tab I.
    const std::shared_ptr<TZelvDoc> &GetOpenDoc(int I) const { return Items(I).Doc; }
    int Current() const { return FCurrent; }
    void SetCurrentIndex(int I);
    // Null, empty name and no storage when there is no current tab.
    const std::shared_ptr<TZelvDoc> &CurrentDoc() const;
    const QString &CurrentFileName() const;
    QString GetCurrent() const { return CurrentFileName(); }
    QByteArray *CurrentStorage();

    // A new tab with a new document, no name and no view state; it becomes current.
    std::shared_ptr<TZelvDoc> AddDoc();
    // A tab showing that document under that name; it becomes current.
    int Add(std::shared_ptr<TZelvDoc> Doc, const QString &FileName);
    // The current tab takes the name. When another tab already shows a file of that
    // name, the current tab takes that tab's document over (both show one instance).
    // Every tab of the current instance takes the name.
    void SetCurrent(const QString &FileName);
    // The first tab showing that file; -1 when none does.
    int IndexOf(const QString &FileName) const;
    // False when a tab holding another instance carries the name.
    bool CanSaveCurrentAs(const QString &FileName) const;
    // Whether another tab shows the same document instance as tab I.
    bool HasOtherInstance(int I) const;
    // Removes tab I; the current index moves down with it (not below 0).
    void Delete(int I);
    void DeleteAll();
    // True when no tab's document is modified.
    bool TryClearOpenDocs() const;

    // Changes inside one bracket are announced once at its end.
    void BeginUpdate() { ++FUpdateCnt; }
    void EndUpdate();

private:
    void Changed();

    std::vector<TEntry> FEntries;
    int FCurrent = -1;
    int FUpdateCnt = 0;
    bool FPending = false;
    std::function<void()> FOnChanged;
    TDocFactory FFactory;
};
