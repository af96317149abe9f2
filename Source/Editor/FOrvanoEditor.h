#pragma once
// The window of the CAD/CAM editor: toolbars and menus over the editor module's actions,
// the tab strip of the open documents, the editor graphic, the panel data pane below (or
// beside the graphic when the window is lower than 800 pixels), the status line with the
// construction hint and the snap position, the recent files, and the keys the window sees
// first. The side panes, the item editor pane and the palette come with the panes; their
// places are here and stay empty until then.

#include "CAD/OvCadTypes.h"
#include "Common/EkLanguageManager.h"
#include "Common/EkVisualStyle.h"
#include "Editor/OvEditorSidePanes.h"
#include "Editor/OvEditorTypes.h"
#include "GlobalConfig/OvGlbCfgSystem.h"

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>

class QMenu;
class QTabBar;
class QTimer;
class QToolBar;
class TdmCadHandler;
class TdmOrvanoEditor;
class TEkMRU;
class TFrEditor3DGraphic;
class TFrStandardStatus;
class TCoordinateBase;
class TCadActualValuesForm;
class TCadActualValues;
class TCustomIniFile;
class TEditorPlainDialogs;

class TOrvanoEditor : public QMainWindow,
                      public virtual IConstructHintNotifier,
                      public virtual IConstructNotifier,
                      public virtual IEditorOpenDocs,
                      public virtual IOvEditorCaption,
                      public virtual IOvEditorConnectable,
                      public virtual INotifyLanguageChanged,
                      public virtual INotifySystemChange,
                      public virtual INotifyVisualStyle
{
    Q_OBJECT
public:
    TOrvanoEditor(TdmOrvanoEditor &Module, TdmCadHandler &Handler, QWidget *Parent = nullptr);
    ~TOrvanoEditor() override;

    TFrEditor3DGraphic &Graphic() { return *FGraphic; }
    // A new graphic of the registered class in place of the current one: the old one is
    // disconnected and freed, the new one shows the current document, is connected to the
    // module and the CAD handler as the old one was, and the menus are made again.
    void ReplaceGraphic();
    TFrStandardStatus &Status() { return *FStatus; }
    QTabBar &Tabs() { return *FTabs; }
    const QString &CadHint() const { return FCadHint; }
    // Whether the panel data pane sits beside the graphic (a window lower than 800 px).
    bool PanelBottomInLeft() const { return FPanelBottomInLeft; }
    QMenu *Menu(const QString &Title) const;
    QToolBar *ToolBar(const QString &Name) const;
    QAction *WindowAction(const QString &Name) const;
    TEkMRU &RecentFiles() { return *FMRU; }
    // The value panel window of those values, or null before it was first shown.
    TCadActualValuesForm *Panel(TCadActualValues *Values) const;
    // The folder dialog of the NC target ("CNC-Zielpfad auswählen"); tests answer it.
    std::function<bool(QString &Folder)> SelectFolder;
    // Status line and action states now (the idle update).
    void UpdateNow();
    // The window's key handling; true when the key was consumed.
    bool HandleKeyPress(int Key, Qt::KeyboardModifiers Modifiers, const QString &Text);
    // Whether Enter that no control used moves the focus on to the next control, as a
    // Tab would (the system setting EnterAsTab, followed while the window lives).
    bool EnterMovesFocus() const { return FEnterAsTab; }
    void GenerateWithTarget();
    // The window's placement (section "TOrvanoEditor") and the side panes' last widths
    // (each pane's own section) in the application settings file; a missing key keeps
    // what is there. The shown pane's width counts as its last width.
    void RestoreFormState(const TCustomIniFile &Ini);
    void SaveFormState(TCustomIniFile &Ini);

    // The panes (from the registered pane factories; null where none is registered).
    TEditorSidePanes &SidePanes() { return *FSidePanes; }
    TFrBaseEditorFrame *CurrentEditorFrame() const;
    bool NcCodeVisible() const;
    void SetNcCodeVisible(bool Value);
    bool StructureVisible() const;
    void SetStructureVisible(bool Value);
    bool NestingMode() const;
    void SetNestingMode(bool Value);
    bool VariablesVisible() const;
    void SetVariablesVisible(bool Value);
    QWidget *ItemsPane() const { return FItemsPane; }
    QWidget *PanelDataPane() const { return FPanelDataPane; }
    QWidget *VariablesWindow() const { return FVariables; }
    QWidget *Palette() const { return FPalette; }
    // Tabs may change only while no item is edited and the NC code pane is hidden.
    bool TabChangeAllowed() const;
    // The command line a later start of the program forwards (only with the tag 0xAFAF):
    // its documents open in new tabs and the window comes forward to show them (not when
    // none opened).
    bool CopyData(quint32 Tag, const QString &Text);
    // The hand-overs that arrived together were all taken: the files of them that could
    // not be opened are told in one message.
    void HandOversDone();
    // The documents named on the program's own command line, the first in the first tab;
    // when it names any, the window comes forward to show them.
    void OpenCommandLineDocuments(const QStringList &Arguments);

    void ConstructHintChanged(const QString &Hint) override;
    void ConstructChanged() override;
    void OpenDocsChanged() override;
    void EditorCaptionChanged(const QString &Caption) override;
    void SetEditorConnected(bool Value) override;
    // The language menu, the extras menu and the item insert menus are made again (after
    // the event loop's turn: the change may come from a click on a language entry that
    // the rebuild deletes).
    void LanguageChanged() override;
    void SystemChanged(TGlbCfgSystem *Sender) override;
    void VisualStyleChanged() override;

protected:
    void keyPressEvent(QKeyEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void changeEvent(QEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    // A wheel turn over the window that no control used goes to the graphic's zoom.
    void wheelEvent(QWheelEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void ShowDocumentsOpened();
    void CreateLayout();
    void CreatePanes();
    void ConnectPanes(bool Value);
    void CreateMenusAndToolbars();
    void MovePanelBottom(bool IntoLeft);
    // The side panes' panel gets that width from the drawing beside it.
    void SetCodePanelWidth(int Width);
    // While the NC code pane shows, panel data beside the drawing that leave the pane too
    // little room for its lines are hidden; they come back when the pane goes.
    void MakeRoomForNcCode();
    void RestorePanelData();
    // The side pane gives way to the drawing, down to its own minimum, so that the drawing
    // keeps a third of the window's width (on the event loop's turn, after the layouts).
    void QueueDrawingShare();
    void KeepDrawingShare();
    // The width the user gave the side pane (dragging the splitter, or the pane's own
    // width when it was shown), also while it is shown narrower for the drawing's share.
    int SidePaneUserWidth() const;
    bool FocusInGraphicArea() const;
    // The module's "Löschen" when it is enabled now.
    void DeleteSelected();
    // The language and extras menus through the global store (when there is one).
    void FillLanguageAndExtras();
    void ShowCloseButtonOnCurrentTab();

    TdmOrvanoEditor &FModule;
    TdmCadHandler &FHandler;
    TFrEditor3DGraphic *FGraphic = nullptr;
    TFrStandardStatus *FStatus = nullptr;
    QTabBar *FTabs = nullptr;
    QWidget *FPanelLeft = nullptr;
    QWidget *FPanelBottom = nullptr;
    QWidget *FCodePanel = nullptr;
    class QSplitter *FCodeSplitter = nullptr;
    std::unique_ptr<TEditorSidePanes> FSidePanes;
    QWidget *FItemsPane = nullptr;
    QWidget *FPanelDataPane = nullptr;
    QWidget *FVariables = nullptr;
    QWidget *FPalette = nullptr;
    TEkMRU *FMRU = nullptr;
    QTimer *FIdle = nullptr;
    QString FCadHint;
    bool FConnected = false;
    bool FPanelBottomInLeft = false;
    // The panel data beside the drawing were hidden to make room for the NC code.
    bool FPanelDataGaveWay = false;
    bool FSharePending = false;
    // The side pane's width before it gave way to the drawing; 0 while it has that width.
    int FPaneWidthBeforeShare = 0;
    std::vector<QMenu *> FItemMenus;
    QMenu *FLanguageMenu = nullptr;
    QMenu *FExtrasMenu = nullptr;
    // The language manager the window is registered with while connected.
    TLanguageManager *FLanguages = nullptr;
    bool FEnterAsTab = false;
    bool FRebuildPending = false;
    std::unique_ptr<TEditorPlainDialogs> FDialogs;
    std::map<TCadActualValues *, TCadActualValuesForm *> FPanels;
    // One dialog per kind for the whole run.
    TCoordinateBase *FCoordinateDialogs[3] = { nullptr, nullptr, nullptr };
};
