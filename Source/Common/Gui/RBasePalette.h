#pragma once
// Palette frames: a palette is a row of tabbed pages, each a tool bar of large buttons
// bound to actions. In design mode the user arranges it: pages are added, renamed and
// deleted; buttons are moved by dragging (within a page and onto other pages), deleted,
// cut, copied, pasted and edited. This base knows nothing of storage.

#include "Common/Gui/EkImageListLoader.h"
#include "Common/Gui/RBaseFrame.h"
#include "Common/OvObjectNamer.h"

#include <QPoint>
#include <QPointer>
#include <QToolButton>
#include <functional>

class QMimeData;
class QAction;
class QMenu;
class QTabWidget;
class QTimer;
class TPanelScroller;

// A button of a palette page: its own picture list, a picture and a hot picture.
class TPaletteButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TPaletteButton(QWidget *parent = nullptr);
    TEkImageList &Images() { return FImages; }
    int ImageIndex() const { return FImageIndex; }
    int HotImageIndex() const { return FHotImageIndex; }
    void SetImageIndexes(int Normal, int Hot);
    bool DragEnabled() const { return FDragEnabled; }
    void SetDragEnabled(bool Value) { FDragEnabled = Value; }
    // Asked first when a click runs the button's action: true when it ran the action
    // itself (then the action is not triggered).
    std::function<bool(QAction *)> OnExecute;
    // Asked when the mouse drags the button: the data of a drag that carries the
    // action's object elsewhere (null: none; in design mode the button is moved then).
    std::function<QMimeData *(QAction *)> OnStartDrag;
    // The caption shown while the action has neither a caption nor a picture, so that
    // no button is blank (empty: none).
    std::function<QString(QAction *)> OnFallbackCaption;
    void ApplyFallbackCaption();
    // The button as wide as its caption (never narrower than a square button, nor wider
    // than its pane beside the scroll arrows, where the caption ends in an ellipsis): a
    // long caption ("Horizontale Lochreihe") shows whole, and the page scrolls when the
    // row is wider than the pane.
    void FitCaption();

protected:
    void actionEvent(QActionEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    // A click runs the action: the palette may run it on its target.
    void nextCheckState() override;
    // The buttons are of one square size: a caption wider than the button ends in "…"
    // instead of being cut on both sides ("er 13 offi"); its tooltip shows it whole.
    void paintEvent(QPaintEvent *event) override;

private:
    TEkImageList FImages { 32, 32 };
    int FImageIndex = -1;
    int FHotImageIndex = -1;
    // The button's own picture, made from its image list (the action has none).
    QIcon FPicture;
    bool FDragEnabled = false;
    QPoint FPressPos;
};

// The row of buttons of a page, in order.
class TPaletteToolBar : public QWidget
{
    Q_OBJECT
public:
    explicit TPaletteToolBar(QWidget *parent = nullptr);
    const QList<TPaletteButton *> &Buttons() const { return FButtons; }
    void InsertButton(int Index, TPaletteButton *Button);
    void RemoveButton(TPaletteButton *Button);
    // Lays the buttons out again in list order.
    void Relayout();
    // While held (the calls nest), inserting a button leaves the bar's size alone; the
    // last release fits it once. A page of many buttons is built this way.
    void HoldSize();
    void ReleaseSize();
    // A button changed its width: the bar fits it, unless its size is held.
    void ButtonResized();

    std::function<bool(QDropEvent *, bool Perform)> OnDrop;

    // Where a drop would insert: the left edge of the hovered button, or over free space
    // the right edge of the last button (0 on an empty bar).
    int InsertionLineFor(const TPaletteButton *Target) const;
    // The insertion line shown while a drag is over the bar, or -1.
    int InsertionLine() const { return FInsertionLine; }
    void SetInsertionLine(int Value);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QList<TPaletteButton *> FButtons;
    int FInsertionLine = -1;
    int FSizeHeld = 0;
    QWidget *FLine; // drawn above the buttons
};

class TFrBasePalette : public TEkFrame
{
    Q_OBJECT
public:
    explicit TFrBasePalette(QWidget *parent = nullptr);
    ~TFrBasePalette() override;

    static constexpr int ButtonSize = 60;
    static inline const QString ButtonMimeType = QStringLiteral("application/x-ov-palette-button");
    static inline const QString ComponentMimeType = QStringLiteral("application/x-ek-component");

    // A new page at the end; sets the modified flag.
    QWidget *AddPage();
    // A button bound to Action at the end of the page's tool bar (nothing without an
    // action).
    TPaletteButton *AddActionButton(QWidget *Page, QAction *Action);
    TPaletteToolBar *GetToolBarOnPage(QWidget *Page) const;
    TPanelScroller *GetScrollerOnPage(QWidget *Page) const;
    QTabWidget *PageControl() const { return FPageControl; }
    int PageCount() const;
    QWidget *Page(int Index) const;
    TPaletteButton *ButtonOfAction(const QAction *Action) const;

    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return FUpdateCnt > 0; }
    void ClearPalette();

    bool DesignMode() const { return FDesignMode; }
    void SetDesignMode(bool Value);
    bool AutoSave() const { return FAutoSave; }
    void SetAutoSave(bool Value);
    bool Modified() const { return FModified; }
    void SetModified(bool Value);
    int BtnImageWidth() const { return FBtnImageWidth; }
    int BtnImageHeight() const { return FBtnImageHeight; }
    void SetBtnImageWidth(int Value) { FBtnImageWidth = Value; }
    void SetBtnImageHeight(int Value) { FBtnImageHeight = Value; }
    // The page remembered for page commands; else the active page (then remembered).
    QWidget *AktPage();
    void SetAktPage(QWidget *Value) { FAktPage = Value; }
    TPaletteButton *AktBtn() const { return FAktBtn; }
    void SetAktBtn(TPaletteButton *Value) { FAktBtn = Value; }
    virtual QObject *ItemOwner() { return this; }

    // Design-mode drops: whether a button may be dropped on a target button (none:
    // free space), and the drop itself. The move into place is finished by a queued
    // call, after the drag operation ended.
    bool CanDropButton(const TPaletteButton *Dragged, const TPaletteButton *Target) const;
    void DropButton(TPaletteButton *Dragged, TPaletteToolBar *ToolBar, TPaletteButton *Target);

    // Questions to the user; replaceable for tests.
    std::function<bool(const QString &)> ConfirmYesNo;
    // Yes, No or Cancel (QMessageBox::StandardButton).
    std::function<int(const QString &)> AskSaveChanges;
    std::function<bool(const QString &Title, const QString &Prompt, QString &Value)> AskText;
    // Tells a command that failed ("caption: reason"); by default a message box.
    std::function<void(const QString &)> ShowError;

    QAction *ActPageNew, *ActPageDelete, *ActPageRename;
    QAction *ActBtnNew, *ActBtnDelete, *ActBtnEdit, *ActBtnCut, *ActBtnCopy, *ActBtnPaste;
    QAction *ActDesignMode, *ActBtnView;
    QMenu *PagePopup() const { return FPmPage; }
    QMenu *ButtonPopup() const { return FPmButton; }
    // Re-evaluates the enabled state of the commands.
    void UpdateActions();
    QTimer *ChgPageTimer() const { return FChgPageTimer; }
    // A drag in design mode hovers over a tab (-1: off the tabs): after a second over
    // one tab that page becomes active.
    void DragOverTab(int Tab);

    void VisualStyleChanged() override { UpdatePaletteStyle(); }

    // True when the palette may be cleared: unmodified, saved, or the user agreed.
    virtual bool QuerySave();
    virtual void SaveData() { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    virtual void UpdatePaletteStyle();
    virtual void InitPalette();
    virtual bool EditButtonAction(QAction *Action, int X, int Y);
    // The data of a drag that takes a button's action elsewhere; none in the base.
    // The caption of a button whose action has neither a caption nor a picture.
    virtual QString ButtonFallbackCaption(QAction *Action)
    {
        Q_UNUSED(Action);
        return QString();
    }
    virtual QMimeData *ButtonStartDrag(QAction *Action)
    {
        Q_UNUSED(Action);
        return nullptr;
    }
    virtual void ButtonActionChanged(QAction *Action, bool Removed);
    // A button was clicked: true when the palette ran its action itself; false in the
    // base, so the action is triggered.
    virtual bool ExecuteButtonAction(QAction *Action)
    {
        Q_UNUSED(Action);
        return false;
    }
    virtual void DoBeginUpdate() { }
    virtual void DoEndUpdate() { }
    virtual void ClearPages();
    virtual void DeletePage();

    // Runs Body inside an update bracket; the bracket is closed on every path.
    template <class Fn> void InUpdate(Fn &&Body)
    {
        BeginUpdate();
        try {
            Body();
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
    }

    // An action owned by the palette, named so that forms and tests find it.
    QAction *NamedAction(const QString &Caption, const char *Name);
    // Runs Command when Action is triggered; a failure is told through ShowError with the
    // action's caption and never leaves the event loop.
    void ConnectCommand(QAction *Action, std::function<void()> Command);
    TPaletteButton *BuildButton(QAction *Action);
    void FitPage(QWidget *Page);
    void CheckAutoSave();
    void ShowPagePopup(const QPoint &Global);
    void ShowButtonPopup(const QPoint &Global, TPaletteButton *Button);

private:
    QString UniqueName(QObject &Object, const QString &Prefix);
    void FinishDrop(int Index, TPaletteButton *Button);
    void DeleteButton(bool Ask);
    void CopyButton();
    void PasteButton();
    bool DragOverTabs(QDragMoveEvent *event);

    QWidget *FPnlBackground;
    QTabWidget *FPageControl;
    QTimer *FChgPageTimer;
    QMenu *FPmPage;
    QMenu *FPmButton;
    QPointer<TPaletteButton> FAktBtn;
    QPointer<QWidget> FAktPage;
    TObjectNamer FNamer; // the pages' and buttons' names
    bool FModified = false;
    int FUpdateCnt = 0;
    bool FAutoSave = false;
    int FBtnImageWidth = 32;
    int FBtnImageHeight = 32;
    bool FDesignMode = false;
    QPoint FNewActionScreenPoint;

protected:
    QPoint NewActionScreenPoint() const { return FNewActionScreenPoint; }
};
