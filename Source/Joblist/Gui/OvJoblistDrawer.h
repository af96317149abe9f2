#pragma once
// Draws the machine (its back image, tables with their fields, grids and edges), the
// documents placed on the job list and the consoles onto a painter, highlights the edge
// under a drag with the board the dragged document would take there, and answers which
// edge or part lies under a point of the picture.

#include "Geometry/EkVectorTypes.h"

#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <memory>

class IMachine;
class IMachineTable;
class IZelvDoc;
class QPainter;
class TJoblist;
class TRealWorld;
class IJoblistConsoles;

class TJoblistDrawer
{
public:
    TJoblistDrawer(TJoblist &Joblist, IMachine *Machine);

    void SetMachine(IMachine *Machine);
    void SetConsoles(IJoblistConsoles *Value) { FConsoles = Value; }
    bool ShowGrid = false;
    bool ShowSaugerPos = false;
    // Stored only: nothing is drawn for it yet.
    bool ShowToolHead = false;
    // The edge highlighted under a drag (0 none).
    int SelectedEdge = 0;
    // True when a table of the machine has a grid.
    bool HasGrid() const;

    // The area of every table, field and visible edge, in machine coordinates.
    QRectF MainRect() const { return FMainRect; }
    // The range a view shows when it shows all: the main area enlarged by 1.1 about its
    // centre (empty without tables).
    QRectF WorldRect();
    // Draws the whole range into the window rectangle (machine Y upwards).
    void Draw(QPainter &Painter, const QRectF &Window);
    // Draws with a view's own mapping from machine to window coordinates (a zoomed view).
    // With the view's drawing surface (which paints with the same painter) the documents
    // are drawn item by item; without one only their boards and outlines.
    void Draw(QPainter &Painter, const QRectF &Window, const QTransform &ToWindow, TRealWorld *World = nullptr);
    // The mapping the hit tests use; every Draw sets it.
    void SetToWindow(const QTransform &Value) { FToWindow = Value; }
    // Hit tests in window coordinates of the last Draw: the nearest edge (0 outside the
    // tables' area) and the first part whose placed board holds the point.
    int EdgeAt(QPointF Window) const;
    std::shared_ptr<IZelvDoc> PartAt(QPointF Window) const;
    // Console dragging (window coordinates of the last Draw), passed on to the consoles:
    // the console under the point (-1 none, or where consoles are not placed by hand).
    int FindConsole(QPointF Window) const;
    bool CheckDragStart(QPointF Window);
    bool CheckDragging(QPointF Window);
    bool CheckDragEnd(QPointF Window);

private:
    void CalcMainRect();
    void DrawMapped(QPainter &Painter, const QRectF &Window, TRealWorld *World);
    void DrawMachine(QPainter &Painter, double Px);
    void DrawGrid(QPainter &Painter, IMachineTable &Table, double Px);
    void DrawDocuments(QPainter &Painter, double Px, TRealWorld *World);
    void DrawHighlight(QPainter &Painter, double Px);
    QPointF ToReal(QPointF Window) const;

    TJoblist &FJoblist;
    IMachine *FMachine = nullptr;
    IJoblistConsoles *FConsoles = nullptr;
    QRectF FMainRect;
    QTransform FToWindow;
};
