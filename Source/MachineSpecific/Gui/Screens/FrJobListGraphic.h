#pragma once
// The drawing of the machine tables with their jobs: the job-list view (in the 2D drawing
// frame) of the job-list module's drawer and controller while connected (registered as the job
// list's viewer), taking documents dragged from the file selection or the grid onto the edge under
// the mouse, or onto the trash outside the tables.

#include "Joblist/Gui/OvJoblistView.h"
#include "Joblist/OvJoblistTypes.h"
#include "MachineSpecific/Gui/FrData.h"

#include <QPointer>

class TJoblist;
class TJoblistController;
class TJoblistDrawer;


class TFrJobListGraphic : public TFrData, public virtual IJobListViewer, public virtual IJoblistEdgeClient
{
    Q_OBJECT
public:
    explicit TFrJobListGraphic(QWidget *Parent = nullptr);
    ~TFrJobListGraphic() override;
    // Not owned; set before connecting (a new set while connected is taken at once).
    void SetJoblist(TJoblist *Joblist, TJoblistController *Controller, TJoblistDrawer *Drawer);
    TJoblistView *View() const { return FView; }
    // The edge under a point of the frame (0: outside the tables).
    int EdgeAt(const QPoint &Pos) const;
    // The dragged document over / dropped at a point of the frame (the edge under it, or
    // the trash outside the tables); true when the controller takes it.
    bool DragOverAt(const QPoint &Pos);
    bool DropAt(const QPoint &Pos);

    void UpdateView() override;
    // Every change of an edge (a document, its count "×N", a mirror) shows at once.
    void EdgeCountChanged(int) override { UpdateView(); }
    void EdgeChanged(int) override { UpdateView(); }
    void MirrorXChanged(int, bool) override { UpdateView(); }
    void MirrorYChanged(int, bool) override { UpdateView(); }
    void CounterChanged(int, int) override { UpdateView(); }

protected:
    bool Connect() override;
    bool Disconnect() override;
    void dragEnterEvent(QDragEnterEvent *Event) override;
    void dragMoveEvent(QDragMoveEvent *Event) override;
    void dragLeaveEvent(QDragLeaveEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;

private:
    void MakeView();
    TJoblist *FJoblist = nullptr;
    TJoblistController *FController = nullptr;
    TJoblistDrawer *FDrawer = nullptr;
    QPointer<TJoblistView> FView;
};
