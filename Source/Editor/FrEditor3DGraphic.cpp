/*
 * Turns the paint box's mouse and key events into calls on the editor state and the CAD handler,
 * and draws the document with the simulation on top. SetModules hands in the module and handler,
 * SetEditorConnected wires or unwires them, and callbacks set in the constructor lead from the
 * state back to the window. Simulator news arrives through Notify, which only marks the data as
 * outdated; the next paint fetches them. Zoom and view changes are applied at once or, when the
 * settings ask for it, played in steps that always end exactly on the target.
 */
#include "Editor/FrEditor3DGraphic.h"

#include "CAD/DCadHandler.h"
#include "Common/Gui/EkGuardedCommand.h"
#include "Common/Gui/EkScreenCursors.h"
#include "Common/Gui/ShDropFiles.h"
#include "Editor/DOrvanoEditor.h"
#include "Editor/OvEditorCadToolbars.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "ItemTypes/OvItemGroupTypes.h"

#include <QBuffer>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QCoreApplication>
#include <QGridLayout>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <utility>
#include <cmath>

// Builds everything that does not need the module or the handler. Both are still null here, so the
// callbacks look at FModule when they run and not when they are set.
TFrEditor3DGraphic::TFrEditor3DGraphic(QWidget *Parent)
    : TFr3DGraphic(Parent)
{
    setObjectName(QStringLiteral("FrEditor3DGraphic"));
    RealWorld().SetViewPlane(0);
    FState = std::make_unique<TEditorGraphicState>(RealWorld(), ZelvDocDrawer());
    FState->OnRedraw = [this] { Redraw(); };
    // The balloon over the item under the mouse.
    FState->OnHint = [this](const TEditorHint &Hint) {
        // An empty title is the state's way to take the balloon away.
        if (Hint.Title.isEmpty()) {
            QToolTip::hideText();
            return;
        }
        // The texts are escaped because the balloon is rich text: a name containing < or & would
        // otherwise be read as markup. Both go into one arg call, so a "%2" inside the title is
        // not replaced by the description.
        QToolTip::showText(PaintBox()->mapToGlobal(Hint.Pos.toPoint()),
            QStringLiteral("<b>%1</b><br>%2")
                .arg(Hint.Title.toHtmlEscaped(), Hint.Description.toHtmlEscaped()),
            PaintBox());
    };
    FState->OnCursor = [this](int Cursor) {
        // Cursor 0 stands for the plain arrow; other numbers are looked up among the screen
        // cursors.
        PaintBox()->setCursor(Cursor == 0 ? QCursor(Qt::ArrowCursor) : ScreenCursor(Cursor));
    };
    FState->OnEditAktItem = [this] {
        if (FModule)
            FModule->EditAktItem();
    };
    FState->OnPauseSimulator = [this] { Simulator()->SetStopped(true); };
    // Without tracking, Qt reports moves only while a button is held, and the state would not
    // learn which item the pointer rests on.
    PaintBox()->setMouseTracking(true);
    // The paint box has to be able to take the focus, or its key presses would not reach
    // eventFilter.
    PaintBox()->setFocusPolicy(Qt::StrongFocus);

    FSimDrawer.SetWorld(&RealWorld());
    FSimDrawer.SetOnChange([this] { Redraw(); });
    // Shown only while the simulator is visible.
    FActOnlyTools = new QAction(tr("Maschine"), this);
    FActOnlyTools->setObjectName(QStringLiteral("ActOnlyTools"));
    FActOnlyTools->setToolTip(tr("ganze Maschine anzeigen"));
    FActOnlyTools->setCheckable(true);
    // Both view flags come from the system settings and are kept there.
    if (const TGlbCfgSystem *settings = GlbCfgSystem()) {
        FSimDrawer.SetOnlyTools(settings->OnlyTools());
        FSimDrawer.SetPerspectiveView(settings->PerspectiveView());
    }
    // The action is the inverse of the flag: checked means the whole machine, so OnlyTools = true
    // starts unchecked. setChecked does not emit triggered, so setting the start value writes
    // nothing to the settings.
    FActOnlyTools->setChecked(!FSimDrawer.OnlyTools());
    // The document frame's view flags start from the system settings and are kept there.
    if (const TGlbCfgSystem *settings = GlbCfgSystem()) {
        SetTransparent(settings->Transparent());
        SetAnimated(settings->Animated());
    }
    // The view toggles keep their state in the settings; a failure there is told with the
    // toggle's caption and leaves the view as switched.
    connect(ActTransparent(), &QAction::triggered, this, [this] {
        TdmOrvanoEditor::RunCommand(CommandCaption(ActTransparent()), [this] {
            if (TGlbCfgSystem *settings = GlbCfgSystem()) {
                settings->BeginUpdate();
                settings->SetTransparent(Transparent());
                settings->EndUpdate();
            }
        });
    });
    connect(ActAnimated(), &QAction::triggered, this, [this] {
        TdmOrvanoEditor::RunCommand(CommandCaption(ActAnimated()), [this] {
            if (TGlbCfgSystem *settings = GlbCfgSystem()) {
                settings->BeginUpdate();
                settings->SetAnimated(Animated());
                settings->EndUpdate();
            }
        });
    });
    FActOnlyTools->setVisible(false);
    connect(FActOnlyTools, &QAction::triggered, this, [this](bool Checked) {
        TdmOrvanoEditor::RunCommand(CommandCaption(FActOnlyTools), [this, Checked] {
            // The drawer is switched before the settings are written, so a failure while writing
            // does not undo the view.
            FSimDrawer.SetOnlyTools(!Checked);
            if (TGlbCfgSystem *settings = GlbCfgSystem()) {
                settings->BeginUpdate();
                settings->SetOnlyTools(!Checked);
                settings->EndUpdate();
            }
        });
        // The outline is rebuilt with the next paint; a moving playback does that anyway.
        if (!Simulator()->Moving()) {
            // DrawSimulation asks the simulator for data only when this flag is set; a redraw
            // alone would paint the old outline again.
            FNeedsUpdate = true;
            Redraw();
        }
    });
    FActPerspectiveView = new QAction(QStringLiteral("3D"), this);
    FActPerspectiveView->setObjectName(QStringLiteral("ActPerspectiveView"));
    FActPerspectiveView->setToolTip(tr("Simulation in 3D-Ansicht"));
    FActPerspectiveView->setCheckable(true);
    FActPerspectiveView->setChecked(FSimDrawer.PerspectiveView());
    FActPerspectiveView->setVisible(false);
    connect(FActPerspectiveView, &QAction::triggered, this, [this](bool Checked) {
        TdmOrvanoEditor::RunCommand(CommandCaption(FActPerspectiveView), [this, Checked] {
            FSimDrawer.SetPerspectiveView(Checked);
            if (TGlbCfgSystem *settings = GlbCfgSystem()) {
                settings->BeginUpdate();
                settings->SetPerspectiveView(Checked);
                settings->EndUpdate();
            }
        });
        // Only a redraw, without FNeedsUpdate: the perspective changes how the data are shown, not
        // which data the simulator has to deliver.
        Redraw();
    });
    if (ToolBar()) {
        ToolBar()->addAction(FActPerspectiveView);
        ToolBar()->addAction(FActOnlyTools);
    }
    FDropFiles = new TShDropFiles(this);
    FDropFiles->setObjectName(QStringLiteral("DropFilesGraphic"));
    FDropFiles->SetDropTarget(PaintBox());
    FDropFiles->SetOnDropFiles([this](TShCustomDropFiles *Sender, QPoint) {
        // The module tells what could not be read; an exception must not leave the
        // drop handler.
        if (FModule)
            FModule->DropFiles(Sender->Files());
    });
    // The construction bar above the drawing and its rulers, the snap bar on their left.
    FCadToolbars = new TEditorCadToolbars(this);
    if (auto *grid = qobject_cast<QGridLayout *>(layout())) {
        struct TCell {
            QWidget *Widget;
            int Row, Column, Rows, Columns;
        };
        std::vector<TCell> cells;
        // Counts down because takeAt moves the later items forward. Deleting the taken item frees
        // only the layout entry; the widget stays alive as a child of this frame and is placed
        // again below. Entries without a widget are dropped.
        for (int i = grid->count() - 1; i >= 0; --i) {
            int row = 0, column = 0, rows = 1, columns = 1;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            if (QLayoutItem *item = grid->itemAt(i); item && item->widget())
                cells.push_back({ item->widget(), row, column, rows, columns });
            delete grid->takeAt(i);
        }
        // Row 0 and column 0 now belong to the bars and must not grow with the window; row 1 and
        // column 1 take up the spare room instead.
        grid->setRowStretch(0, 0);
        grid->setColumnStretch(0, 0);
        grid->addWidget(FCadToolbars->Constructors(), 0, 0, 1, 3);
        // Aligned to the top, so the snap bar keeps its own height and is not stretched over its
        // two rows.
        grid->addWidget(FCadToolbars->Modifier(), 1, 0, 2, 1, Qt::AlignTop);
        // Every old cell moves one row down and one column right, so a widget from row 0, column 1
        // lands in row 1, column 2. Spans stay as they were.
        for (const TCell &c : cells)
            grid->addWidget(c.Widget, c.Row + 1, c.Column + 1, c.Rows, c.Columns);
        grid->setRowStretch(1, 1);
        grid->setColumnStretch(1, 1);
    }
}

// Undoes the links in an order in which each partner still exists: first the handler, which knows
// FState, then the simulator, then the drawer's callback and world.
TFrEditor3DGraphic::~TFrEditor3DGraphic()
{
    SetEditorConnected(false);
    // Only the registration is removed. The simulator is not deleted here, as this class does not
    // own one that was set from outside.
    if (FSimulator)
        FSimulator->RemoveClient(this);
    FSimulator = nullptr;
    FSimDrawer.SetOnChange({});
    FSimDrawer.SetWorld(nullptr);
    // The base version is called on purpose: the own SetZelvDoc would reset the state, tell the
    // handler and redraw a view that is going away.
    TFr3DGraphic::SetZelvDoc(nullptr);
}

// Never returns null, so callers need no check. Without a simulator it hands out a null simulator,
// which is created on first need and then kept for reuse.
ISimulator *TFrEditor3DGraphic::Simulator()
{
    if (!FSimulator) {
        if (!FNullSimulator)
            FNullSimulator = std::make_shared<TNullSimulator>();
        FSimulator = FNullSimulator.get();
    }
    return FSimulator;
}

// Null means "no simulator" and is replaced by the null simulator. The pointer is kept but not
// owned: the simulator has to live until another one is set or this view is destroyed, since both
// call RemoveClient on it.
void TFrEditor3DGraphic::SetSimulator(ISimulator *Value)
{
    if (!Value) {
        if (!FNullSimulator)
            FNullSimulator = std::make_shared<TNullSimulator>();
        Value = FNullSimulator.get();
    }
    // The same simulator again changes nothing, which also avoids registering this view a second
    // time.
    if (Value == FSimulator)
        return;
    if (FSimulator)
        FSimulator->RemoveClient(this);
    FSimulator = Value;
    // Registering brings the drawing up to date: programmed path, travelled path, events.
    FSimulator->AddClient(this);
    // Called directly as well, so that the panel size, the view actions and the update flag fit
    // the new simulator when this method returns.
    Notify(FSimulator);
}

void TFrEditor3DGraphic::DisplayPath(
    const IInterfaceList *List, const TVektor &PanelOfs, const TVektor &PanelDim)
{
    FSimDrawer.DisplayPath(List, PanelOfs, PanelDim);
}

void TFrEditor3DGraphic::DisplaySimulation(
    const IInterfaceList *List, IAxisValueProvider *AxVal, const std::vector<int> &ToolInSpindle)
{
    FSimDrawer.DisplaySimulation(List, AxVal, ToolInSpindle);
}

// Takes over the simulator's state without drawing anything itself. With no document, or one
// without a panel, SetPanelDim is not called and the simulator keeps the size it had.
void TFrEditor3DGraphic::Notify(ISimulator *Sender)
{
    if (!Sender)
        return;
    // Parse complete: the simulator clips the travelled path to this document's panel.
    if (const auto doc = ZelvDocDrawer().ZelvDoc(); doc && doc->ItemPanel()) {
        const TItemPanel &panel = *doc->ItemPanel();
        Sender->SetPanelDim(TVektor::Create(panel.DX(), panel.DY(), panel.DZ()));
    }
    // Visible: the simulation's view actions follow it.
    const bool visible = Sender->Visible();
    FActOnlyTools->setVisible(visible);
    FActPerspectiveView->setVisible(visible);
    // Changed: fetch the travelled path with the next paint.
    FNeedsUpdate = true;
    Redraw();
}

void TFrEditor3DGraphic::DrawSimulation()
{
    ISimulator *simulator = Simulator();
    // Returns before FNeedsUpdate is touched, so news that came while the simulator was hidden is
    // fetched with the first paint that shows it.
    if (!simulator->Visible() || !simulator->Enabled())
        return;
    if (FNeedsUpdate) {
        // Cleared before the call: a Notify that arrives during UpdateDisplay sets it again and
        // leads to another fetch instead of being lost.
        FNeedsUpdate = false;
        simulator->UpdateDisplay(this);
    }
    FSimDrawer.Draw();
}

// Stores the pointers without taking ownership and connects nothing yet. It has to come before
// SetEditorConnected(true), which finds nothing to wire without a handler.
void TFrEditor3DGraphic::SetModules(TdmOrvanoEditor *Module, TdmCadHandler *Handler)
{
    FModule = Module;
    FHandler = Handler;
    FCadToolbars->SetHandler(Handler);
}

void TFrEditor3DGraphic::ConstructChanged()
{
    FCadToolbars->SyncChecks();
}

void TFrEditor3DGraphic::SetEditorConnected(bool Value)
{
    // A repeated call with the same value is ignored, so the view is added to the handler once and
    // removed once. The destructor relies on this when the window has already disconnected it.
    if (Value == FConnected)
        return;
    FConnected = Value;
    if (!FHandler)
        return;
    if (Value) {
        FHandler->SetEditorConstructGraphic(FState.get());
        FHandler->AddClient(this);
        FCadToolbars->SyncChecks();
        // The module's menu replaces the view's own: a right click opens one menu.
        PaintBox()->setContextMenuPolicy(Qt::NoContextMenu);
        // The module's context menu, 10 pixels right of the pointer.
        FState->OnPopup = [this](const QPointF &At) {
            if (!FModule)
                return;
            // The actions are refreshed first, so the menu opens with entries that match the
            // current selection and state.
            FModule->UpdateActions();
            FModule->GraphicPopupMenu().popup(PaintBox()->mapToGlobal(At.toPoint()));
        };
    } else {
        FState->OnPopup = nullptr;
        // Gives the paint box its own action menu back, the reverse of the NoContextMenu set on
        // connecting.
        PaintBox()->setContextMenuPolicy(Qt::ActionsContextMenu);
        FHandler->RemoveClient(this);
        // The handler's graphic is cleared only while it is still this one; another graphic that
        // took the place meanwhile stays registered.
        if (FHandler->EditorConstructGraphic() == FState.get())
            FHandler->SetEditorConstructGraphic(nullptr);
    }
}

// Turns the view so that one looks straight onto the plane given by Matrix. The inversion works in
// place, hence the copy.
void TFrEditor3DGraphic::ShowViewMatrix(const TMatrix4e &Matrix)
{
    // Workpiece to plane, then the view from above; the position comes from the fit.
    TMatrix4e toPlane = Matrix;
    MatrixInvertieren(toPlane);
    // Row 3 holds the shift. Resetting it leaves a pure rotation, which the quaternions in
    // TurnViewTo need.
    toPlane[3] = { 0, 0, 0, 1 };
    TMatrix4e view;
    MatrixMul(toPlane, T3dRealWorldBase::ViewPlaneMatrix(0), view);
    TurnViewTo(view);
    Redraw();
}

void TFrEditor3DGraphic::ShowStandardView()
{
    if (RealWorld().ViewPlane() == 0)
        return;
    // Turned before the plane is set, because the animation takes its start from the view matrix
    // that is current now.
    TurnViewTo(T3dRealWorldBase::ViewPlaneMatrix(0));
    RealWorld().SetViewPlane(0);
    Redraw();
}

// Both quaternions must have length 1; the dot product is then the cosine of half the angle
// between the views. Its absolute value is used because q and -q are the same rotation.
int TFrEditor3DGraphic::ViewTurnSteps(const TQuaternion4e &From, const TQuaternion4e &To)
{
    Extended dot = From.RealPart * To.RealPart;
    for (size_t i = 0; i < 3; ++i)
        dot += From.ImagPart.at(i) * To.ImagPart.at(i);
    // Equal views give 0 and are raised to 10 steps. A quarter turn has a dot product of about
    // 0.707, so 0.293 * 50 = 14.6 becomes 15 steps; a half turn has 0 and gets 50.
    return std::max(10, int(std::lround(double((1 - std::fabs(dot)) * 50))));
}

// Without settings, or while the view is hidden, changes are applied at once.
bool TFrEditor3DGraphic::AnimatesViewChanges() const
{
    const TGlbCfgSystem *settings = GlbCfgSystem();
    return settings && settings->Animated() && isVisible();
}

// Lets Change do the real zoom first, to learn the target, then goes back and plays the way there.
// Without animation nothing is redrawn here; that is left to Change.
void TFrEditor3DGraphic::AnimatedZoom(const std::function<void()> &Change)
{
    T3dScreenSystem &s = RealWorld().Screen();
    const TFRect previous = s.ViewPort();
    Change();
    if (!AnimatesViewChanges())
        return;
    const TFRect next = s.ViewPort();
    // When the port did not move there is nothing to play, and the steps would only cost time.
    if (previous.P1 == next.P1 && previous.P2 == next.P2)
        return;
    {
        // The new port (and its zoom factor) stands at the end, however the steps end.
        struct TPortAtEnd {
            T3dScreenSystem &Screen;
            TZoomState Target;
            ~TPortAtEnd() { Screen.RestoreZoomState(Target); }
        } atEnd { s, s.SaveZoomState() };
        // Stops one step short of the target, which atEnd sets. With 4 parts, t would be 0.25, 0.5
        // and 0.75, and a corner going from 0 to 100 would pass 25, 50 and 75.
        for (int i = 1; i < ZoomAnimationParts; ++i) {
            const Extended t = Extended(i) / ZoomAnimationParts;
            s.SetViewPort({ previous.P1 + (next.P1 - previous.P1) * t, previous.P2 + (next.P2 - previous.P2) * t });
            ShowAnimationStep();
        }
    }
    // Stands outside the block because atEnd restores the target port on leaving it; a redraw
    // inside would still show the last step.
    Redraw();
}

void TFrEditor3DGraphic::ZoomAll()
{
    AnimatedZoom([this] { TFr3DGraphic::ZoomAll(); });
}

void TFrEditor3DGraphic::ZoomIn(const QRect &R)
{
    AnimatedZoom([this, &R] { TFr3DGraphic::ZoomIn(R); });
}

void TFrEditor3DGraphic::ZoomOut()
{
    AnimatedZoom([this] { TFr3DGraphic::ZoomOut(); });
}

// Sets the view matrix and fits the drawing, in steps when animation is on. It does not redraw the
// final view, so callers have to call Redraw afterwards.
void TFrEditor3DGraphic::TurnViewTo(const TMatrix4e &Matrix)
{
    T3dRealWorld &w = RealWorld();
    if (!AnimatesViewChanges()) {
        w.SetViewMatrix(Matrix);
        w.AutoScale();
        return;
    }
    T3dScreenSystem &s = w.Screen();
    const TQuaternion4e from = MatrixToQuat(w.ViewMatrix());
    const TQuaternion4e to = MatrixToQuat(Matrix);
    // Range and scale of the old view must be read before the trial fit below overwrites them.
    const Extended scale1 = s.Scale();
    const TFRect range1 = s.RealRange();
    // The target's range and scale, learnt by fitting it once.
    w.SetViewMatrix(Matrix);
    w.AutoScale();
    const Extended scale2 = s.Scale();
    const TFRect range2 = s.RealRange();
    const int steps = ViewTurnSteps(from, to);
    // The target view stands at the end, however the animation ends.
    struct TViewAtEnd {
        T3dRealWorld &World;
        const TMatrix4e &Matrix;
        TFRect Range;
        Extended Scale;
        // Runs also when a step throws. The matrix goes first, then the range and scale learnt
        // from the fit, so rounding in the steps leaves no trace in the final view.
        ~TViewAtEnd()
        {
            World.SetViewMatrix(Matrix);
            World.Screen().SetRealRange(Range);
            World.Screen().SetScale(Scale);
        }
    } atEnd { w, Matrix, range2, scale2 };
    for (int i = 1; i <= steps; ++i) {
        const Extended t = Extended(i) / steps;
        // The rotation is interpolated between the quaternions, as mixing the matrix elements
        // would distort the drawing on the way. Range and scale change linearly with the same t.
        w.SetViewMatrix(QuatToMatrix(QuatSlerp(from, to, t)));
        s.SetRealRange({ range1.P1 + (range2.P1 - range1.P1) * t, range1.P2 + (range2.P2 - range1.P2) * t });
        s.SetScale(scale1 + (scale2 - scale1) * t);
        ShowAnimationStep();
    }
}

void TFrEditor3DGraphic::InvalidateDrawing()
{
    Redraw();
}

QByteArray TFrEditor3DGraphic::SaveViewState()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    RealWorld().SaveToStream(buffer);
    return buffer.data();
}

void TFrEditor3DGraphic::LoadViewState(const QByteArray &State)
{
    // QBuffer needs an array it may write to, so it gets a copy; the copy has to outlive the
    // buffer.
    QByteArray bytes = State;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        RealWorld().LoadFromStream(buffer);
    } catch (const Exception &) {
        return; // a damaged state: the view stays as it is
    }
    Redraw();
}

void TFrEditor3DGraphic::SetZelvDoc(const std::shared_ptr<ISimpleZelvDoc> &ADoc)
{
    // The state is reset while the old document is still set, before the base frame changes over
    // to the new one.
    FState->Reset();
    TFr3DGraphic::SetZelvDoc(ADoc);
    ZelvDocDrawer().Draw();
    // The cast yields null for a null document and for one that cannot be edited; the handler is
    // told in these cases too and does not keep the previous document.
    if (FHandler)
        FHandler->SetZelvDoc(dynamic_cast<IEditableZelvDoc *>(ADoc.get()));
    AutoScale();
    Redraw();
}

void TFrEditor3DGraphic::Rescale()
{
    AnimatedZoom([this] { TFr3DRealWorld::Rescale(); });
}

void TFrEditor3DGraphic::EditorReset()
{
    FState->Reset();
}

// One paint, framed by the state's BeforePaint and AfterPaint. What is drawn later covers what was
// drawn before, so the order of the calls matters.
void TFrEditor3DGraphic::DrawContents()
{
    FState->BeforePaint();
    FState->DrawDocument();
    RealWorld().Draw();
    // Straight onto the canvas, so over the drawn document.
    DrawSimulation();
    FState->AfterPaint();
}

// False without a handler or when it has no use for the key, so the caller can pass the key on.
bool TFrEditor3DGraphic::HandleKey(int Key)
{
    return FHandler && FHandler->HandleKey(Key);
}

TEditorMouse TFrEditor3DGraphic::MouseOf(const QMouseEvent &E) const
{
    TEditorMouse m;
    m.Pos = E.position();
    m.Shift = E.modifiers() & Qt::ShiftModifier;
    m.Ctrl = E.modifiers() & Qt::ControlModifier;
    m.Alt = E.modifiers() & Qt::AltModifier;
    // Press and release name their button in button(), but a move reports none there and lists the
    // held ones in buttons(). Both are checked, so a drag with the right button counts as Right
    // too.
    m.Right = E.button() == Qt::RightButton || (E.buttons() & Qt::RightButton);
    return m;
}

// Passes paint box events to the state in addition to the base frame, even when the base has
// handled them. The result is the base's, except for a key the handler used.
bool TFrEditor3DGraphic::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched != PaintBox())
        return TFr3DGraphic::eventFilter(Watched, Event);
    // The base frame first: it tracks the mouse, zooms and pans.
    const bool handled = TFr3DGraphic::eventFilter(Watched, Event);
    // Set after the base frame has seen the event, so the state already knows about a zoom that
    // this very event started or ended.
    FState->SetZooming(Zooming());
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *m = static_cast<QMouseEvent *>(Event);
        // Other buttons, such as the middle one, are left to the base frame.
        if (m->button() == Qt::LeftButton || m->button() == Qt::RightButton) {
            PaintBox()->setFocus();
            FState->Press(MouseOf(*m));
            Redraw();
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto *m = static_cast<QMouseEvent *>(Event);
        const TEditorMouse mouse = MouseOf(*m);
        // Qt sends press, release, double click, release. The flag set by the double click keeps
        // the second release from counting as another click, and is cleared here for the next one.
        const bool doubleClicked = std::exchange(FDoubleClicked, false);
        // A button let go outside the drawing is no click, but Release below is still called so
        // that a started drag ends.
        if (m->button() == Qt::LeftButton && !doubleClicked
            && PaintBox()->rect().contains(m->position().toPoint()))
            FState->Click(mouse);
        FState->Release(mouse);
        Redraw();
        break;
    }
    case QEvent::MouseButtonDblClick:
        FDoubleClicked = static_cast<QMouseEvent *>(Event)->button() == Qt::LeftButton;
        FState->DoubleClick(MouseOf(*static_cast<QMouseEvent *>(Event)));
        break;
    case QEvent::MouseMove:
        FState->Move(MouseOf(*static_cast<QMouseEvent *>(Event)));
        // A plain move repaints nothing here; only a construction preview or a rubber band has to
        // follow the pointer.
        if (FState->State() == TEditorGraphicStateKind::Construct || FState->RubberBand())
            PaintBox()->update();
        break;
    case QEvent::Enter:
        FState->Enter();
        break;
    case QEvent::Leave:
        FState->Leave();
        PaintBox()->update();
        break;
    case QEvent::KeyPress: {
        const auto *k = static_cast<QKeyEvent *>(Event);
        // Escape is always passed as 27. Other keys give the first character of their text, so "a"
        // becomes 97 and Return 13; keys without text, such as the arrows, give 0 and are not
        // offered to the handler.
        const int key = k->key() == Qt::Key_Escape ? 27
            : k->text().isEmpty()                  ? 0
                                                   : k->text()[0].unicode();
        if (key && HandleKey(key)) {
            PaintBox()->update();
            // Ends the event here; otherwise the paint box, and after it the window, would get a
            // key that was already used.
            return true;
        }
        break;
    }
    default:
        break;
    }
    return handled;
}

bool TFrEditor3DGraphic::MouseWheelZoom(
    const QPoint &GlobalPos, const QPoint &AngleDelta, Qt::KeyboardModifiers Modifiers)
{
    // Handed to the drawing as if the wheel had turned over it: the frame zooms about
    // that point when it lies on the drawing. Qt passes a made-up wheel event to no
    // parent, so an unused turn cannot come back to whoever forwarded it.
    const QPointF global(GlobalPos);
    QWheelEvent wheel(PaintBox()->mapFromGlobal(global), global, QPoint(), AngleDelta,
        Qt::NoButton, Modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(PaintBox(), &wheel);
    // sendEvent returns only after the event was handled, so the event may live on the stack and
    // its accepted flag is final here.
    return wheel.isAccepted();
}

void TFrEditor3DGraphic::SetDisplayHints(bool Value)
{
    State().SetDisplayHints(Value);
}

void TFrEditor3DGraphic::SetFileNameVisible(bool Value)
{
    FFileNameVisible = Value;
    FCadToolbars->SetFileNameVisible(Value);
}

// Read straight from the label in the construction bar; no second copy is kept that could differ
// from what is shown.
QString TFrEditor3DGraphic::FileNameText() const
{
    return FCadToolbars->FileName()->text();
}

void TFrEditor3DGraphic::SetFileNameText(const QString &Value)
{
    FCadToolbars->FileName()->setText(Value);
}
