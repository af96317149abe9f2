/*
 * Builds a tabbed palette of action buttons that the user can run, edit and rearrange. A page
 * holds a TPanelScroller whose control is a TPaletteToolBar, a single row of TPaletteButtons that
 * each show one QAction. Buttons and rows reach the palette object through the callbacks
 * OnExecute, OnStartDrag, OnFallbackCaption and OnDrop, which TFrBasePalette sets. The popup
 * commands work on FAktPage and FAktBtn, which are set as a popup opens. Changes are reported
 * through SetModified, and between BeginUpdate and EndUpdate automatic saving waits until the
 * outermost update ends.
 */
#include "Common/Gui/RBasePalette.h"

#include "Common/EkCommon.h"
#include "Common/EkComponentStream.h"
#include "Common/EkGlobalUtilities.h"
#include "Common/Gui/EkGuardedCommand.h"
#include "Common/Gui/EkPanelScroller.h"
#include "Common/OvAccess.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QSet>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

// ----- TPaletteButton ---------------------------------------------------------------------

TPaletteButton::TPaletteButton(QWidget *parent)
    : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The square is the smallest size; FitCaption widens the button for a long caption and leaves
    // the height as it is.
    setFixedSize(TFrBasePalette::ButtonSize, TFrBasePalette::ButtonSize);
    setAutoRaise(true);
}

// An index outside the image list, such as -1, leaves that state without a picture. With neither
// picture the icon is null, and ApplyFallbackCaption may then ask for a substitute caption.
void TPaletteButton::SetImageIndexes(int Normal, int Hot)
{
    FImageIndex = Normal;
    FHotImageIndex = Hot;
    QIcon icon;
    if (Normal >= 0 && Normal < FImages.Count())
        icon.addPixmap(QPixmap::fromImage(FImages.Image(Normal)), QIcon::Normal);
    if (Hot >= 0 && Hot < FImages.Count())
        icon.addPixmap(QPixmap::fromImage(FImages.Image(Hot)), QIcon::Active);
    // The picture at the palette's picture size above the caption: the style's small
    // default icon size would shrink it to a dot.
    setIconSize(QSize(FImages.Width(), FImages.Height()));
    // Kept apart from the button's own icon, which Qt replaces with the action's when the action
    // changes; actionEvent restores it from here. The icon must be set before the caption, whose
    // choice depends on whether there is one.
    FPicture = icon;
    setIcon(icon);
    ApplyFallbackCaption();
}

void TPaletteButton::ApplyFallbackCaption()
{
    QAction *action = defaultAction();
    if (!OnFallbackCaption || !action)
        return;
    // QAction::iconText() falls back on the action's text, so it is empty only when the action has
    // no caption at all. The callback is then asked, but only if there is no picture either.
    if (action->iconText().isEmpty() && icon().isNull())
        setText(OnFallbackCaption(action));
    else if (text() != action->iconText())
        setText(action->iconText());
    FitCaption();
}

void TPaletteButton::FitCaption()
{
    // The style's margins around the text of a tool button, as it lays it out under the
    // picture.
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const QSize content(fontMetrics().horizontalAdvance(text()), fontMetrics().height());
    // The style adds its own margins and frame to the bare size of the text, so the result fits
    // whatever style is active.
    int needed = style()->sizeFromContents(QStyle::CT_ToolButton, &option, content, this).width();
    // Never wider than the pane beside its scroll arrows: a caption longer than that ends
    // in an ellipsis instead of being cut at the pane's edge after its first words.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *scroller = qobject_cast<TPanelScroller *>(w)) {
            // In a pane 200 wide whose arrows take 40, a caption that needs 220 gets 160, and
            // paintEvent shortens the text to match.
            const int room = scroller->width() - TPanelScroller::ArrowsWidth();
            // A pane with less room than this, for instance one not laid out yet, sets no limit;
            // the caption then takes the width it needs.
            if (room > TFrBasePalette::ButtonSize)
                needed = std::min(needed, room);
            break;
        }
    const int width = std::max(TFrBasePalette::ButtonSize, needed);
    // The minimum width is compared too, because the current width could match by chance without
    // being fixed. Leaving here also spares the row a new size when a resized pane changes nothing
    // for this button.
    if (width == this->width() && minimumWidth() == width)
        return;
    setFixedSize(width, TFrBasePalette::ButtonSize);
    // The row takes the new width (a page being built sizes itself once at the end).
    if (auto *bar = qobject_cast<TPaletteToolBar *>(parentWidget()))
        bar->ButtonResized();
}

// Draws the button as QToolButton would, except that a caption too long for it ends in an
// ellipsis. The shortened text lives in the style option alone; text() stays complete, so
// FitCaption can measure it again when the pane grows.
void TPaletteButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The style's margin comes off on both sides: a button 80 wide with a margin of 4 has room for
    // 72. A negative result is raised to 0 below.
    const int room = option.rect.width() - 2 * style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this);
    option.text = option.fontMetrics.elidedText(option.text, Qt::ElideRight, std::max(room, 0));
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

void TPaletteButton::actionEvent(QActionEvent *event)
{
    QToolButton::actionEvent(event); // takes the action's caption and picture again
    FitCaption();
    if (event->type() == QEvent::ActionChanged) {
        // The action has no picture of its own: every change of it (checked while its
        // item is edited, unchecked after) would leave the button without its picture.
        if (!FPicture.isNull())
            setIcon(FPicture);
        // Comes after the picture is back, since the choice of caption looks at whether the button
        // has an icon.
        ApplyFallbackCaption();
    }
}

void TPaletteButton::mousePressEvent(QMouseEvent *event)
{
    // Remembered as the origin from which mouseMoveEvent measures how far the pointer has
    // travelled.
    FPressPos = event->position().toPoint();
    QToolButton::mousePressEvent(event);
}

void TPaletteButton::mouseMoveEvent(QMouseEvent *event)
{
    // Small movements during a click must not start a drag. The distance is the sum of both axes:
    // 3 across and 4 down count as 7, to be compared with the platform's drag distance.
    if (!(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - FPressPos).manhattanLength()
            < QApplication::startDragDistance()) {
        QToolButton::mouseMoveEvent(event);
        return;
    }
    // Data supplied by the callback takes precedence and can be dragged outside design mode as
    // well. A null result falls through to moving the button itself.
    if (QMimeData *carried = OnStartDrag && defaultAction() ? OnStartDrag(defaultAction()) : nullptr) {
        // The drag takes over the mouse and the button does not see the release, so without this
        // it would stay drawn as pressed.
        setDown(false);
        auto *drag = new QDrag(this);
        drag->setMimeData(carried);
        drag->setPixmap(grab());
        // Copying is the default action, with moving allowed as well. The call returns when the
        // drag has ended.
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        return;
    }
    if (!FDragEnabled) {
        QToolButton::mouseMoveEvent(event);
        return;
    }
    setDown(false);
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    // The data is empty because the format itself is the message: the receiving row finds the
    // button through the event's source, which Qt supplies for drags within the same application.
    mime->setData(TFrBasePalette::ButtonMimeType, QByteArray());
    drag->setMimeData(mime);
    drag->setPixmap(grab());
    drag->exec(Qt::MoveAction);
}

void TPaletteButton::nextCheckState()
{
    // Qt calls this for a click, and the base version triggers the default action. A true result
    // from the callback means the click has been dealt with, so the action is not triggered.
    if (OnExecute && defaultAction() && OnExecute(defaultAction()))
        return;
    QToolButton::nextCheckState();
}

// ----- TPaletteToolBar --------------------------------------------------------------------

TPaletteToolBar::TPaletteToolBar(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch stays behind the buttons and pushes them to the left. As nothing stands before
    // them, an index in FButtons is also the index in the layout, which InsertButton relies on.
    layout->addStretch(1);
    setAcceptDrops(true);
    setMinimumHeight(TFrBasePalette::ButtonSize);
    // The line is a child outside the layout, so it takes no room in the row and SetInsertionLine
    // can lay it over the buttons.
    FLine = new QWidget(this);
    FLine->setObjectName(QStringLiteral("InsertionLine"));
    FLine->setAutoFillBackground(true);
    QPalette palette = FLine->palette();
    palette.setColor(QPalette::Window, Qt::black);
    FLine->setPalette(palette);
    FLine->hide();
}

void TPaletteToolBar::InsertButton(int Index, TPaletteButton *Button)
{
    // Any index out of range appends; callers pass -1 for that.
    if (Index < 0 || Index > FButtons.size())
        Index = int(FButtons.size());
    Button->setParent(this);
    FButtons.insert(Index, Button);
    // The layout holds the buttons in list order, then the stretch: the button goes to
    // its place, where laying out the whole row again for every button made building a
    // page grow with the cube of its buttons.
    static_cast<QHBoxLayout *>(layout())->insertWidget(Index, Button);
    // While the size is held, inserting skips the resize, and ReleaseSize makes up for it once.
    if (FSizeHeld == 0)
        adjustSize();
    // Qt hides a widget when its parent changes, so a button moved here from another row has to be
    // shown again.
    Button->show();
}

void TPaletteToolBar::HoldSize()
{
    // Holds nest: after two calls the row keeps its size until the second release.
    ++FSizeHeld;
}

void TPaletteToolBar::ReleaseSize()
{
    // A release without a matching hold is ignored, so the counter cannot drop below zero.
    if (FSizeHeld > 0 && --FSizeHeld == 0)
        adjustSize();
}

void TPaletteToolBar::ButtonResized()
{
    if (FSizeHeld == 0)
        adjustSize();
}

// Takes the button out of the list and the layout but leaves it a child of this row. The caller
// then deletes it or inserts it somewhere, and the row's size is not adjusted here.
void TPaletteToolBar::RemoveButton(TPaletteButton *Button)
{
    FButtons.removeOne(Button);
    layout()->removeWidget(Button);
}

void TPaletteToolBar::Relayout()
{
    auto *box = static_cast<QHBoxLayout *>(layout());
    // Inserting and removing keep the row in list order: then it stays as it is (putting
    // a widget back into a layout searches the layout for it).
    bool inOrder = box->count() >= FButtons.size();
    // Compares layout and list position by position and stops at the first difference.
    for (qsizetype i = 0; inOrder && i < FButtons.size(); ++i)
        inOrder = box->itemAt(int(i))->widget() == FButtons[i];
    if (inOrder) {
        adjustSize();
        return;
    }
    // Else emptied from the back and filled in order; what is not a button (the
    // stretch) stays behind the buttons.
    const QSet<QWidget *> buttons(FButtons.cbegin(), FButtons.cend());
    std::vector<QLayoutItem *> others;
    while (box->count() > 0) {
        // takeAt() hands the item over to the caller. Deleting a button's item frees the layout
        // entry and not the button, while the other items are kept for putting back.
        QLayoutItem *item = box->takeAt(box->count() - 1);
        if (item->widget() && buttons.contains(item->widget()))
            delete item;
        else
            others.push_back(item);
    }
    for (TPaletteButton *button : FButtons)
        box->addWidget(button);
    // They were collected from the back to the front, so walking the list in reverse restores
    // their original order.
    for (auto it = others.rbegin(); it != others.rend(); ++it)
        box->addItem(*it);
    adjustSize();
}

void TPaletteToolBar::dragEnterEvent(QDragEnterEvent *event)
{
    // Only the data format is checked on entry. Whether the drop is possible at a given spot is
    // decided by dragMoveEvent, which asks OnDrop for each position.
    if (event->mimeData()->hasFormat(TFrBasePalette::ButtonMimeType))
        event->acceptProposedAction();
}

void TPaletteToolBar::dragMoveEvent(QDragMoveEvent *event)
{
    // The false argument asks whether a drop here would be accepted without carrying it out;
    // dropEvent passes true.
    if (OnDrop && OnDrop(event, false)) {
        event->acceptProposedAction();
        SetInsertionLine(InsertionLineFor(
            qobject_cast<const TPaletteButton *>(childAt(event->position().toPoint()))));
    } else {
        event->ignore();
        SetInsertionLine(-1);
    }
}

void TPaletteToolBar::dragLeaveEvent(QDragLeaveEvent *event)
{
    SetInsertionLine(-1);
    QWidget::dragLeaveEvent(event);
}

void TPaletteToolBar::dropEvent(QDropEvent *event)
{
    SetInsertionLine(-1);
    if (OnDrop && OnDrop(event, true))
        event->acceptProposedAction();
    else
        event->ignore();
}

int TPaletteToolBar::InsertionLineFor(const TPaletteButton *Target) const
{
    // The line stands at the left edge of the button under the pointer, because the dropped button
    // is placed in front of it.
    if (Target && FButtons.contains(Target))
        return Target->x();
    if (FButtons.isEmpty())
        return 0;
    const TPaletteButton *last = FButtons.constLast();
    // No target means the end of the row. A last button at x 120 with width 40 gives 159, its last
    // column of pixels.
    return last->x() + last->width() - 1;
}

// A negative value hides the line. The current position is stored so that repeated drag moves over
// the same button cost nothing.
void TPaletteToolBar::SetInsertionLine(int Value)
{
    if (Value == FInsertionLine)
        return;
    FInsertionLine = Value;
    FLine->setVisible(Value >= 0);
    if (Value >= 0) {
        FLine->setGeometry(Value, 0, 2, height());
        // Buttons added after the line was created lie above it in the stacking order and would
        // cover it.
        FLine->raise();
    }
}

// ----- TFrBasePalette ---------------------------------------------------------------------

TFrBasePalette::TFrBasePalette(QWidget *parent)
    : TEkFrame(parent)
{
    ConfirmYesNo = [this](const QString &text) {
        return QMessageBox::question(this, QString(), text, QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    };
    // QuerySave compares the result with the QMessageBox button values, so another function put in
    // this place has to return those.
    AskSaveChanges = [this](const QString &text) {
        return int(QMessageBox::question(
            this, QString(), text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel));
    };
    ShowError = [this](const QString &text) { QMessageBox::critical(this, QString(), text); };
    // The value is written only when the box is confirmed; after a cancel the caller still has the
    // text it passed in.
    AskText = [this](const QString &title, const QString &prompt, QString &value) {
        bool ok = false;
        const QString text
            = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, value, &ok);
        if (ok)
            value = text;
        return ok;
    };

    FPnlBackground = new QWidget(this);
    FPnlBackground->setObjectName(QStringLiteral("pnlBackground"));
    FPageControl = new QTabWidget(FPnlBackground);
    FPageControl->setObjectName(QStringLiteral("PageControl"));
    FPageControl->setTabPosition(QTabWidget::South);
    FPageControl->setMovable(true);
    FPageControl->tabBar()->setAcceptDrops(true);
    // Drags over the tab row are handled in eventFilter, because the tab bar is a plain QTabBar
    // without callbacks of its own.
    FPageControl->tabBar()->installEventFilter(this);
    FPageControl->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    (new QVBoxLayout(FPnlBackground))->addWidget(FPageControl);
    FPnlBackground->layout()->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FPnlBackground);

    FChgPageTimer = new QTimer(this);
    // The pointer has to rest on a tab for one second before the page changes. The handler stops
    // the timer first, so one wait turns the page once.
    FChgPageTimer->setInterval(1000);
    FChgPageTimer->setSingleShot(false);
    connect(FChgPageTimer, &QTimer::timeout, this, [this] {
        FChgPageTimer->stop();
        // The tag holds the tab index plus one: 3 means tab 2, and 0, which an unset property also
        // gives, means none. The range is checked because pages may have gone while the timer ran.
        const int tab = FChgPageTimer->property("Tag").toInt() - 1;
        if (tab >= 0 && tab < FPageControl->count())
            FPageControl->setCurrentIndex(tab);
    });

    ActPageNew = NamedAction(tr("Neue Seite"), "ActPageNew");
    ActPageDelete = NamedAction(tr("Seite löschen"), "ActPageDelete");
    ActPageRename = NamedAction(tr("Seite umbenennen"), "ActPageRename");
    ActBtnNew = NamedAction(tr("Neu"), "ActBtnNew");
    ActBtnDelete = NamedAction(tr("Löschen"), "ActBtnDelete");
    ActBtnEdit = NamedAction(tr("Bearbeiten"), "ActBtnEdit");
    ActBtnCut = NamedAction(tr("Ausschneiden"), "ActBtnCut");
    ActBtnCopy = NamedAction(tr("Kopieren"), "ActBtnCopy");
    ActBtnPaste = NamedAction(tr("Einfügen"), "ActBtnPaste");
    ActDesignMode = NamedAction(tr("Anpassen"), "ActDesignMode");
    ActDesignMode->setCheckable(true);
    ActBtnView = NamedAction(tr("Ansehen"), "ActBtnView");

    FPmPage = new QMenu(this);
    FPmPage->addActions({ ActPageRename, ActPageNew, ActPageDelete });
    FPmPage->addSeparator();
    FPmPage->addAction(ActDesignMode);
    FPmButton = new QMenu(this);
    FPmButton->addActions(
        { ActBtnEdit, ActBtnView, ActBtnNew, ActBtnDelete, ActBtnCut, ActBtnCopy, ActBtnPaste });
    FPmButton->addSeparator();
    FPmButton->addAction(ActDesignMode);
    connect(FPageControl->tabBar(), &QWidget::customContextMenuRequested, this,
        [this](const QPoint &pos) {
            // A right click on a tab activates it.
            const int tab = FPageControl->tabBar()->tabAt(pos);
            // Must come before ShowPagePopup, which takes the current page as the one its commands
            // act on.
            if (tab >= 0)
                FPageControl->setCurrentIndex(tab);
            ShowPagePopup(FPageControl->tabBar()->mapToGlobal(pos));
        });

    // The page and button commands (a rename or a delete saves an automatically saved
    // palette, which may fail) tell a failure with their caption.
    ConnectCommand(ActPageNew, [this] {
        QWidget *page = AddPage();
        FitPage(page);
        // AddPage appends, and the new page belongs right behind the current one. With four pages
        // and tab 1 current it arrives at 4 and moves to 2. The first page of an empty palette
        // becomes current at once: the target 1 is then not below the count of 1, so nothing
        // moves.
        const int want = FPageControl->currentIndex() + 1;
        const int at = FPageControl->indexOf(page);
        if (at != want && want < FPageControl->count())
            FPageControl->tabBar()->moveTab(at, want);
        FPageControl->setCurrentWidget(page);
    });
    ConnectCommand(ActPageDelete, [this] {
        if (FAktPage
            && ConfirmYesNo(tr("Seite \"%1\" löschen?")
                                .arg(FPageControl->tabText(FPageControl->indexOf(FAktPage)))))
            DeletePage();
    });
    ConnectCommand(ActPageRename, [this] {
        if (!FAktPage)
            return;
        const int index = FPageControl->indexOf(FAktPage);
        QString caption = FPageControl->tabText(index);
        // A cancelled box gives the old caption back.
        AskText(tr("Seite umbenennen"), tr("Bezeichnung:"), caption);
        FPageControl->setTabText(index, caption);
        SetModified(true);
    });
    ConnectCommand(ActBtnDelete, [this] { DeleteButton(true); });
    const auto edit = [this] {
        if (!FAktBtn || !FAktBtn->defaultAction())
            return;
        // The editor's position in screen coordinates: the button's left edge, two pixels below
        // its lower edge.
        const QPoint at = FAktBtn->mapToGlobal(QPoint(0, FAktBtn->height() + 2));
        if (EditButtonAction(FAktBtn->defaultAction(), at.x(), at.y()))
            SetModified(true);
    };
    ConnectCommand(ActBtnEdit, edit);
    ConnectCommand(ActBtnView, edit);
    ConnectCommand(ActBtnCopy, [this] { CopyButton(); });
    ConnectCommand(ActBtnCut, [this] {
        // Copying must come first, as DeleteButton frees the button and clears FAktBtn. Cutting
        // does not ask, since the action is on the clipboard by then.
        CopyButton();
        DeleteButton(false);
    });
    ConnectCommand(ActBtnPaste, [this] { PasteButton(); });
    // The member decides and not the action's check mark, which Qt has already flipped by the time
    // the command runs.
    ConnectCommand(ActDesignMode, [this] { SetDesignMode(!FDesignMode); });
    connect(FPmPage, &QMenu::aboutToShow, this, &TFrBasePalette::UpdateActions);
    connect(FPmButton, &QMenu::aboutToShow, this, &TFrBasePalette::UpdateActions);

    InitPalette();
    UpdatePaletteStyle();
    UpdateActions();
}

TFrBasePalette::~TFrBasePalette() = default;

QString TFrBasePalette::UniqueName(QObject &Object, const QString &Prefix)
{
    return FNamer.Name(Object, Prefix);
}

void TFrBasePalette::InitPalette()
{
    // Written directly, not through SetModified, so that no check for automatic saving follows.
    FModified = false;
    SetDesignMode(false);
}

void TFrBasePalette::UpdatePaletteStyle()
{
    AdjustVisualStyle(FPnlBackground);
    AdjustVisualStyle(FPageControl);
    for (int i = 0; i < PageCount(); ++i) {
        if (TPanelScroller *scroller = GetScrollerOnPage(Page(i))) {
            AdjustVisualStyle(scroller);
            AdjustVisualStyle(scroller->Control());
        }
    }
}

int TFrBasePalette::PageCount() const
{
    return FPageControl->count();
}

QWidget *TFrBasePalette::Page(int Index) const
{
    return FPageControl->widget(Index);
}

QWidget *TFrBasePalette::AddPage()
{
    auto *page = new QWidget;
    UniqueName(*page, QStringLiteral("TabSheet"));
    auto *scroller = new TPanelScroller(page);
    UniqueName(*scroller, QStringLiteral("PanelScroller"));
    scroller->SetCorner(cnTopRight);
    scroller->SetIncrement(ButtonSize);
    auto *toolBar = new TPaletteToolBar;
    UniqueName(*toolBar, QStringLiteral("ToolBar"));
    // Page, row and button each ask for a custom context menu, so a right click anywhere on the
    // page opens the button popup. Away from a button it passes null, and the commands that need a
    // button are disabled.
    toolBar->setContextMenuPolicy(Qt::CustomContextMenu);
    scroller->SetControl(toolBar);
    // A narrower pane narrows the buttons of long captions (a wider one widens them again).
    connect(scroller, &TPanelScroller::ViewResized, toolBar, [toolBar] {
        for (TPaletteButton *button : toolBar->Buttons())
            button->FitCaption();
    });
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroller);
    page->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(page, &QWidget::customContextMenuRequested, this,
        [this, page](const QPoint &pos) { ShowButtonPopup(page->mapToGlobal(pos), nullptr); });
    connect(
        toolBar, &QWidget::customContextMenuRequested, this, [this, toolBar](const QPoint &pos) {
            ShowButtonPopup(toolBar->mapToGlobal(pos), nullptr);
        });
    // Serves both the test during the drag and the drop itself, told apart by perform. A drag from
    // another application has no source, so the cast gives null and it is refused.
    toolBar->OnDrop = [this, toolBar](QDropEvent *event, bool perform) {
        auto *dragged = qobject_cast<TPaletteButton *>(event->source());
        if (!FDesignMode || !dragged)
            return false;
        auto *target
            = qobject_cast<TPaletteButton *>(toolBar->childAt(event->position().toPoint()));
        if (!CanDropButton(dragged, target))
            return false;
        if (perform)
            DropButton(dragged, toolBar, target);
        return true;
    };
    // Until here the page has no parent; adding it as a tab makes the tab control its owner.
    FPageControl->addTab(page, tr("<unbenannt>"));
    AdjustVisualStyle(scroller);
    AdjustVisualStyle(toolBar);
    // Comes last because it can save the palette at once when automatic saving is on and no update
    // is open. The page must be complete by then.
    SetModified(true);
    return page;
}

TPanelScroller *TFrBasePalette::GetScrollerOnPage(QWidget *Page) const
{
    return Page ? Page->findChild<TPanelScroller *>(QString(), Qt::FindDirectChildrenOnly)
                : nullptr;
}

TPaletteToolBar *TFrBasePalette::GetToolBarOnPage(QWidget *Page) const
{
    TPanelScroller *scroller = GetScrollerOnPage(Page);
    // The page has to be one built by AddPage; any other fails one of the two assertions.
    EK_ASSERT(scroller != nullptr);
    auto *toolBar = qobject_cast<TPaletteToolBar *>(scroller->Control());
    EK_ASSERT(toolBar != nullptr);
    return toolBar;
}

void TFrBasePalette::FitPage(QWidget *Page)
{
    TPaletteToolBar *toolBar = GetToolBarOnPage(Page);
    // The scroll step is set anew along with the layout, so that one step of the arrows is one
    // button of the basic size.
    GetScrollerOnPage(Page)->SetIncrement(ButtonSize);
    toolBar->Relayout();
}

TPaletteButton *TFrBasePalette::BuildButton(QAction *Action)
{
    auto *button = new TPaletteButton;
    UniqueName(*button, QStringLiteral("ToolButton"));
    button->setCheckable(false);
    button->SetDragEnabled(FDesignMode);
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(button, &QWidget::customContextMenuRequested, this,
        [this, button](const QPoint &pos) { ShowButtonPopup(button->mapToGlobal(pos), button); });
    // The action is set before the callbacks, so the event this causes finds no fallback caption
    // yet. ApplyFallbackCaption is therefore called explicitly once they are in place.
    button->setDefaultAction(Action);
    button->OnExecute = [this](QAction *action) { return ExecuteButtonAction(action); };
    button->OnStartDrag = [this](QAction *action) { return ButtonStartDrag(action); };
    button->OnFallbackCaption = [this](QAction *action) { return ButtonFallbackCaption(action); };
    button->ApplyFallbackCaption();
    AdjustVisualStyle(button);
    SetModified(true);
    return button;
}

TPaletteButton *TFrBasePalette::AddActionButton(QWidget *Page, QAction *Action)
{
    if (!Action)
        return nullptr;
    TPaletteButton *button = nullptr;
    // BuildButton already reports a change, before the button is in its row. Treated as one
    // update, the steps are complete before an automatic save can follow.
    InUpdate([&] {
        button = BuildButton(Action);
        GetToolBarOnPage(Page)->InsertButton(-1, button);
        SetModified(true);
        ButtonActionChanged(Action, false);
    });
    return button;
}

TPaletteButton *TFrBasePalette::ButtonOfAction(const QAction *Action) const
{
    // As a rule one button of the palette shows the action: found among the action's
    // widgets at once (each button's picture is loaded this way while a palette of
    // thousands of buttons is built). Several are looked up in page order.
    TPaletteButton *only = nullptr;
    int found = 0;
    if (Action)
        for (QObject *object : Action->associatedObjects())
            if (auto *button = qobject_cast<TPaletteButton *>(object);
                button && button->defaultAction() == Action && isAncestorOf(button)) {
                only = button;
                ++found;
            }
    // Also covers no match at all, where the result is null. Buttons of other palettes showing the
    // same action were not counted, because the search requires this palette to be an ancestor.
    if (found <= 1)
        return only;
    for (int p = 0; p < PageCount(); ++p)
        for (TPaletteButton *button : GetToolBarOnPage(Page(p))->Buttons())
            if (button->defaultAction() == Action)
                return button;
    return nullptr;
}

void TFrBasePalette::ConnectCommand(QAction *Action, std::function<void()> Command)
{
    // The command moves into the connection and lives as long as that does. ShowError is read when
    // the command runs, so a function assigned to it later is the one used.
    connect(Action, &QAction::triggered, this, [this, Action, Command = std::move(Command)] {
        RunGuardedCommand(CommandCaption(Action), Command, ShowError);
    });
}

QAction *TFrBasePalette::NamedAction(const QString &Caption, const char *Name)
{
    auto *action = new QAction(Caption, this);
    action->setObjectName(QString::fromLatin1(Name));
    return action;
}

void TFrBasePalette::BeginUpdate()
{
    // Updates nest: three calls in a row run DoBeginUpdate once, and only the third EndUpdate
    // closes the update.
    if (FUpdateCnt++ == 0)
        DoBeginUpdate();
}

void TFrBasePalette::EndUpdate()
{
    EK_ASSERT(FUpdateCnt > 0);
    // The counter reaches zero before DoEndUpdate runs, so a change reported in there can already
    // be saved. The check afterwards catches changes made during the update.
    if (--FUpdateCnt == 0) {
        DoEndUpdate();
        CheckAutoSave();
    }
}

void TFrBasePalette::CheckAutoSave()
{
    if (FAutoSave && FModified && FUpdateCnt == 0)
        SaveData();
}

// Acts on a change of the flag alone. While it is already true, a further change starts no save
// here; a pending one is picked up at the end of an update or when automatic saving is switched
// on.
void TFrBasePalette::SetModified(bool Value)
{
    if (FModified == Value)
        return;
    FModified = Value;
    CheckAutoSave();
}

void TFrBasePalette::SetAutoSave(bool Value)
{
    if (FAutoSave == Value)
        return;
    FAutoSave = Value;
    CheckAutoSave();
}

void TFrBasePalette::SetDesignMode(bool Value)
{
    if (FDesignMode != Value) {
        FDesignMode = Value;
        for (TPaletteButton *button : findChildren<TPaletteButton *>())
            button->SetDragEnabled(Value);
    }
    // Outside the comparison on purpose: a triggered command has flipped the action's check mark
    // even if the mode stays as it was, and a disabled action shows no mark.
    ActDesignMode->setChecked(FDesignMode && ActDesignMode->isEnabled());
}

QWidget *TFrBasePalette::AktPage()
{
    // The page is taken over once and then kept, so a later change of tab does not alter the
    // answer while FAktPage is set.
    if (!FAktPage)
        FAktPage = FPageControl->currentWidget();
    return FAktPage;
}

// If the user cancels the question about saving, the pages stay.
void TFrBasePalette::ClearPalette()
{
    if (QuerySave())
        ClearPages();
}

void TFrBasePalette::ClearPages()
{
    while (FPageControl->count() > 0) {
        // Removing a tab does not delete its page, hence the explicit delete. Index 0 serves for
        // every round because the remaining pages move up.
        QWidget *page = FPageControl->widget(0);
        FPageControl->removeTab(0);
        delete page;
    }
}

void TFrBasePalette::DeletePage()
{
    QWidget *page = FAktPage;
    if (!page)
        return;
    InUpdate([&] {
        // The page's actions go with it: those of the page deleted (not of whichever
        // page happens to be active, whose buttons would keep freed actions).
        for (TPaletteButton *button : GetToolBarOnPage(page)->Buttons()) {
            if (QAction *action = button->defaultAction()) {
                // The action is detached before ButtonActionChanged reports it as removed, so an
                // override finds it no longer tied to this button.
                button->removeAction(action);
                ButtonActionChanged(action, true);
            }
        }
        FPageControl->removeTab(FPageControl->indexOf(page));
        delete page;
        FAktPage = nullptr;
        SetModified(true);
    });
}

bool TFrBasePalette::EditButtonAction(QAction *Action, int X, int Y)
{
    Q_UNUSED(Action);
    Q_UNUSED(X);
    Q_UNUSED(Y);
    // False means nothing was edited. An override returns true after a change, and the edit
    // command then marks the palette as modified.
    return false;
}

// Called with Removed false once a new button stands in its row, and with true once the action is
// off its button. The base leaves the action as it is and does not free it.
void TFrBasePalette::ButtonActionChanged(QAction *Action, bool Removed)
{
    Q_UNUSED(Action);
    Q_UNUSED(Removed);
}

// Tells whether the caller may go on to discard the contents. False comes from a cancelled
// question and nothing else; with automatic saving on, the question is not asked.
bool TFrBasePalette::QuerySave()
{
    if (!FModified)
        return true;
    if (FAutoSave) {
        SaveData();
        return true;
    }
    switch (AskSaveChanges(tr("Änderungen speichern"))) {
    case QMessageBox::Cancel:
        return false;
    case QMessageBox::Yes:
        SaveData();
        return true;
    default:
        // The user gave up the changes, so the flag is cleared and a second call would not ask
        // again.
        SetModified(false);
        return true;
    }
}

void TFrBasePalette::DeleteButton(bool Ask)
{
    TPaletteButton *button = FAktBtn;
    if (!button)
        return;
    if (Ask && !ConfirmYesNo(tr("Button \"%1\" löschen?").arg(button->text())))
        return;
    QAction *action = button->defaultAction();
    if (action) {
        button->removeAction(action);
        // Reported while the button still exists but no longer holds the action.
        ButtonActionChanged(action, true);
    }
    if (auto *toolBar = qobject_cast<TPaletteToolBar *>(button->parentWidget()))
        toolBar->RemoveButton(button);
    delete button;
    SetModified(true);
    // With no current button left, the button commands do nothing until a popup sets one again.
    FAktBtn = nullptr;
}

void TFrBasePalette::CopyButton()
{
    if (!FAktBtn || !FAktBtn->defaultAction())
        return;
    auto *mime = new QMimeData;
    // The clipboard receives the action in written form, so a later paste does not depend on the
    // original still existing.
    mime->setData(ComponentMimeType, ComponentToData(*FAktBtn->defaultAction()));
    QApplication::clipboard()->setMimeData(mime);
}

void TFrBasePalette::PasteButton()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(ComponentMimeType))
        return;
    // The stream names a registered class; anything but an action is dropped.
    std::unique_ptr<QObject> object = ComponentFromData(mime->data(ComponentMimeType));
    auto *action = qobject_cast<QAction *>(object.get());
    if (!action)
        return;
    // A copy pasted beside its original would share its name, and the owner's items
    // must be told apart by name when the palette is stored and read again.
    QObject *owner = ItemOwner();
    if (!action->objectName().isEmpty() && !IsUniqueComponentName(owner, action->objectName())) {
        // Trailing digits are dropped to get the stem: "Action12" becomes "Action", from which a
        // free name is formed.
        QString prefix = action->objectName();
        while (!prefix.isEmpty() && prefix.back().isDigit())
            prefix.chop(1);
        action->setObjectName(UniqueComponentName(owner, prefix));
    }
    // Up to here the smart pointer owns the object, so the early return above frees anything that
    // is not an action. From now on the item owner does.
    object.release()->setParent(owner);
    AddActionButton(FPageControl->currentWidget(), action);
}

void TFrBasePalette::UpdateActions()
{
    const bool editable = Access().CanEdit();
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    ActPageNew->setEnabled(editable);
    ActPageDelete->setEnabled(editable && FAktPage);
    ActPageRename->setEnabled(editable && FAktPage);
    ActBtnNew->setEnabled(editable);
    // These need a button the popup was opened on, while new and paste also work on an empty spot.
    for (QAction *act : { ActBtnDelete, ActBtnEdit, ActBtnCut, ActBtnCopy })
        act->setEnabled(editable && FAktBtn);
    // Viewing takes the place of editing for users without edit rights; both commands run the same
    // code.
    ActBtnView->setVisible(!editable);
    ActBtnView->setEnabled(FAktBtn);
    ActBtnPaste->setEnabled(editable && mime && mime->hasFormat(ComponentMimeType));
    ActDesignMode->setEnabled(editable);
    ActDesignMode->setChecked(editable && FDesignMode);
}

void TFrBasePalette::ShowPagePopup(const QPoint &Global)
{
    // Set before UpdateActions, which enables deleting and renaming according to it.
    FAktPage = FPageControl->currentWidget();
    UpdateActions();
    FPmPage->popup(Global);
}

void TFrBasePalette::ShowButtonPopup(const QPoint &Global, TPaletteButton *Button)
{
    FNewActionScreenPoint = Global;
    // Null for a click beside the buttons. That also clears the button of an earlier popup, so no
    // command can act on it by mistake.
    FAktBtn = Button;
    UpdateActions();
    FPmButton->popup(Global);
}

bool TFrBasePalette::CanDropButton(
    const TPaletteButton *Dragged, const TPaletteButton *Target) const
{
    // A null target is allowed and means the free space of a row. Dropping a button on itself is
    // refused, as it would change nothing.
    return FDesignMode && Dragged && Dragged != Target;
}

void TFrBasePalette::DropButton(
    TPaletteButton *Dragged, TPaletteToolBar *ToolBar, TPaletteButton *Target)
{
    if (!CanDropButton(Dragged, Target))
        return;
    // Taken while the dragged button may still stand in this row, so the index counts it;
    // FinishDrop makes up for that.
    const int index = Target ? int(ToolBar->Buttons().indexOf(Target)) : -1;
    auto *from = qobject_cast<TPaletteToolBar *>(Dragged->parentWidget());
    if (from != ToolBar) {
        if (from)
            from->RemoveButton(Dragged);
        // A button from another row first joins the end of this one, and FinishDrop then moves it
        // to its place.
        ToolBar->InsertButton(-1, Dragged);
    }
    // The drag operation ends first; the move is finished afterwards.
    QPointer<TPaletteButton> button(Dragged);
    // The guarded pointer covers a button deleted before the queued call runs, and Qt drops the
    // call if the palette itself is gone by then.
    QMetaObject::invokeMethod(
        this,
        [this, index, button] {
            if (button)
                FinishDrop(index, button);
        },
        Qt::QueuedConnection);
}

void TFrBasePalette::FinishDrop(int Index, TPaletteButton *Button)
{
    auto *toolBar = qobject_cast<TPaletteToolBar *>(Button->parentWidget());
    if (!toolBar)
        return;
    const int current = int(toolBar->Buttons().indexOf(Button));
    // Removing the button shifts those behind it down by one. In A B C D, A dropped on C has index
    // 2, corrected to 1, giving B A C D. D dropped on B keeps index 1, giving A D B C.
    if (current >= 0 && current < Index)
        --Index;
    toolBar->RemoveButton(Button);
    // An index of -1, from a drop on free space, becomes the end of the row.
    if (Index < 0 || Index > toolBar->Buttons().size())
        Index = int(toolBar->Buttons().size());
    toolBar->InsertButton(Index, Button);
    SetModified(true);
}

bool TFrBasePalette::DragOverTabs(QDragMoveEvent *event)
{
    const int tab = FPageControl->tabBar()->tabAt(event->position().toPoint());
    DragOverTab(tab);
    return tab >= 0;
}

void TFrBasePalette::DragOverTab(int Tab)
{
    if (Tab < 0) {
        FChgPageTimer->setProperty("Tag", 0);
        FChgPageTimer->stop();
        return;
    }
    // Moves within the same tab leave a running timer alone; restarting it each time would put off
    // the page change for as long as the pointer moves.
    if (FChgPageTimer->property("Tag").toInt() != Tab + 1 || !FChgPageTimer->isActive()) {
        FChgPageTimer->setProperty("Tag", Tab + 1);
        FChgPageTimer->start();
    }
}

bool TFrBasePalette::eventFilter(QObject *watched, QEvent *event)
{
    // Outside design mode the tab bar receives its drag events unchanged.
    if (watched == FPageControl->tabBar() && FDesignMode) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // A drag enter event derives from the drag move event in Qt, so the cast holds for
            // both cases.
            auto *move = static_cast<QDragMoveEvent *>(event);
            if (DragOverTabs(move))
                move->acceptProposedAction();
            // Consumed even when the pointer is beside the tabs, where the drag is not accepted.
            return true;
        }
        case QEvent::DragLeave:
            FChgPageTimer->setProperty("Tag", 0);
            FChgPageTimer->stop();
            return true;
        case QEvent::Drop:
            event->ignore(); // nothing happens on a drop on the tab row
            return true;
        default:
            break;
        }
    }
    return TEkFrame::eventFilter(watched, event);
}
