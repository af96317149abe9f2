#pragma once
// A tab set that docks clients: each docked client gets a tab and a dock panel beside
// the tab set, shown while its tab is the current one. TEkDockTabSet keeps the dock
// panels plain: their splitter and header are hidden.

#include <QPointer>
#include <QTabBar>
#include <vector>

// The panel that holds one docked client, under a header, with a splitter at its side
// to size it. Hiding the splitter or the header keeps their size in a tag, so showing
// them again restores it.
class TTabDockPanel : public QWidget
{
    Q_OBJECT
public:
    TTabDockPanel(QWidget *Client, QWidget *parent);

    QWidget *Client() const { return FClient; }
    QWidget *Splitter() const { return FSplitter; }
    QWidget *Header() const { return FHeader; }
    int SplitterTag() const { return FSplitterTag; }
    int HeaderTag() const { return FHeaderTag; }

    void HideSplitter();
    void ShowSplitter();
    void HideHeader();
    void ShowHeader();

private:
    QPointer<QWidget> FClient;
    QWidget *FSplitter;
    QWidget *FHeader;
    int FSplitterTag = 0;
    int FHeaderTag = 0;
};

class TDockTabSet : public QTabBar
{
    Q_OBJECT
public:
    explicit TDockTabSet(QWidget *parent = nullptr);
    ~TDockTabSet() override;
    TDockTabSet(const TDockTabSet &) = delete;
    TDockTabSet &operator=(const TDockTabSet &) = delete;

    // Adds a tab captioned with the client's window title and a dock panel for it (in the
    // tab set's parent); the new tab becomes the current one. The panel, and the client
    // in it, go with the tab set.
    TTabDockPanel *DockClient(QWidget *Client);
    // The client leaves: its tab and panel go, the client is left without a parent.
    void UndockClient(QWidget *Client);
    int DockClientCount() const { return int(FPanels.size()); }
    TTabDockPanel *DockPanel(int Index) const;

protected:
    // After a client was docked into Panel.
    virtual void DoAddDockClient(QWidget *Client, TTabDockPanel *Panel);
    // The tabs are drawn by the visual-style handlers where they take them.
    void paintEvent(QPaintEvent *event) override;

private:
    void ShowCurrent();

    std::vector<QPointer<TTabDockPanel>> FPanels;
};

class TEkDockTabSet : public TDockTabSet
{
    Q_OBJECT
public:
    using TDockTabSet::TDockTabSet;

protected:
    void DoAddDockClient(QWidget *Client, TTabDockPanel *Panel) override;
};
