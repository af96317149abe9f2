#pragma once
// The job list as a grid of 12 columns, one row per edge: edge, document, DX, DY, DZ,
// OX, OY, OZ (in the length unit), mirror X and Y ("x"), counter and the panel's short
// comment. Cells of an edge whose table is not in production are edited in place;
// documents are dragged from row to row, onto the drawing, or onto another row from the
// file selection. The frame is as high as its rows (n x 20 + 23 pixels).

#include "Joblist/OvJoblistTypes.h"
#include "MachineSpecific/Gui/FrData.h"

#include <functional>
#include <memory>

class QTableWidget;
class QTableWidgetItem;
class TJoblist;
class TJoblistController;
class IZelvDoc;

class TFrJobListGrid : public TFrData, public virtual IJoblistEdgeClient, public virtual IJobListViewer
{
    Q_OBJECT
public:
    static constexpr int cColumns = 12;
    static constexpr int cRowHeight = 20;
    explicit TFrJobListGrid(QWidget *Parent = nullptr);
    ~TFrJobListGrid() override;

    // Not owned; set before connecting.
    void SetJoblist(TJoblist *Joblist, TJoblistController *Controller);
    // A document name typed without a folder is looked for here.
    void SetDocumentsFolder(const QString &Value) { FDocumentsFolder = Value; }
    // Why an edit was not taken (a typed document that cannot be loaded: the edge stays
    // as it was); without a receiver it goes to the log.
    std::function<void(const QString &Text)> OnError;
    // The headers from one comma text; columns 2 to 7 get the length unit in brackets.
    void SetHeaders(const QString &CommaText);
    // Column widths from a comma text; entries that are no number keep their width.
    void SetColumnWidths(const QString &CommaText);
    static QString DefaultHeaders();

    QTableWidget *Grid() const { return FGrid; }
    // Rows including the header row (n + 1).
    int RowCount() const;
    // Sets a cell's text as the in-place editor would and applies it.
    void EditCell(int Edge, int Column, const QString &Text);
    void ToggleMirror(int Edge, int Column);
    void RemoveDocument(int Edge);
    void NotifyRowSelected(int Edge);
    // The dragged document dropped on the row at a point of the grid's viewport; true
    // when the controller takes it.
    bool DropAt(const QPoint &ViewportPos);

    void EdgeCountChanged(int Count) override;
    void EdgeChanged(int Index) override;
    void MirrorXChanged(int Index, bool Value) override;
    void MirrorYChanged(int Index, bool Value) override;
    void CounterChanged(int Index, int Value) override;
    void UpdateView() override;

protected:
    bool Connect() override;
    bool Disconnect() override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void FitHeaderWidths();
    void FillRow(int Edge);
    void SetCell(int Edge, int Column, const QString &Text);
    void CellEdited(QTableWidgetItem *Item);
    void ApplyEdit(int Edge, int Column, const QString &Text);
    // A typed value was refused: the operator is told why, naming the zero point and the
    // column.
    void Refused(int Edge, int Column, const QString &Why);
    // Refused for the edge's table being in production (nothing when it is not).
    void RefusedInProduction(int Edge, int Column);
    void FitHeight();
    bool Changeable(int Edge) const;
    bool InPlaceEditing() const;
    int EdgeAtViewport(const QPoint &Pos) const;
    void StartRowDrag(int Edge);

    QTableWidget *FGrid;
    TJoblist *FJoblist = nullptr;
    TJoblistController *FController = nullptr;
    QString FDocumentsFolder;
    QStringList FHeaders;
    bool FFilling = false;
};
