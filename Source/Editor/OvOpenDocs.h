#pragma once
// The open documents of the editor, one tab each, and the current one. A document
// instance may show in several tabs; a file name belongs to one instance. This is the
// part the editor module needs (one tab at first); the tab operations come with the
// panes.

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
    };

    explicit TOpenDocs(std::function<void()> AOnChanged = {});

    int Count() const { return int(FEntries.size()); }
    const TEntry &Items(int I) const { return FEntries.at(std::size_t(I)); }
    int Current() const { return FCurrent; }
    void SetCurrentIndex(int I);
    const std::shared_ptr<TZelvDoc> &CurrentDoc() const;
    const QString &CurrentFileName() const;

    int Add(std::shared_ptr<TZelvDoc> Doc, const QString &FileName);
    // The current tab, and every tab of the same instance, take the name.
    void SetCurrent(const QString &FileName);
    // False when a tab holding another instance carries the name.
    bool CanSaveCurrentAs(const QString &FileName) const;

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
};
