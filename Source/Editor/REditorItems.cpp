#include "Editor/REditorItems.h"

#include "Editor/OvItemEditorTypes.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgSystem.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

TFrEditorItems::TFrEditorItems(QWidget *parent)
    : TEkFrame(parent)
{
    setObjectName(QStringLiteral("FrEditorItems"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    FScroll = new QScrollArea(this);
    FScroll->setObjectName(QStringLiteral("ItemScroll"));
    FScroll->setFrameShape(QFrame::NoFrame);
    FScroll->setWidgetResizable(true);
    FScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FContainer = new QWidget;
    FContainer->setObjectName(QStringLiteral("Container"));
    auto *cl = new QVBoxLayout(FContainer);
    cl->setContentsMargins(0, 0, 0, 0);
    FScroll->setWidget(FContainer);
    FContainer->installEventFilter(this);
    l->addWidget(FScroll, 1);
    FButtonPanel = new QWidget(this);
    FButtonPanel->setObjectName(QStringLiteral("pnlButtons"));
    auto *bl = new QHBoxLayout(FButtonPanel);
    bl->setContentsMargins(2, 2, 2, 2);
    static const char *const captions[4] = { "OK", QT_TRANSLATE_NOOP("TFrEditorItems", "Abbruch"), QT_TRANSLATE_NOOP("TFrEditorItems", "&Vorgabe"), QT_TRANSLATE_NOOP("TFrEditorItems", "&Zufügen") };
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(tr(captions[i]), FButtonPanel);
        b->setObjectName(QStringLiteral("btnItem%1").arg(i));
        b->setEnabled(false);
        b->setAutoDefault(false);
        FButtons.at(size_t(i)) = b;
        bl->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i, b] {
            // The field being edited is left first, so its text is stored.
            b->setFocus(Qt::OtherFocusReason);
            if (QAction *a = FActions.at(size_t(i)))
                a->trigger();
        });
    }
    l->addWidget(FButtonPanel);
    const TGlbCfgSystem *s = GlbCfgSystem();
    FButtons[0]->setDefault(!(s && s->EnterAsTab()));
    hide();
}

TFrEditorItems::~TFrEditorItems() = default;

void TFrEditorItems::SetItemActions(QAction *Accept, QAction *Abort, QAction *Save, QAction *Add)
{
    const std::array<QAction *, 4> actions { Accept, Abort, Save, Add };
    for (size_t i = 0; i < 4; ++i) {
        FActions.at(i) = actions.at(i);
        QPushButton *b = FButtons.at(i);
        b->setEnabled(actions.at(i) && actions.at(i)->isEnabled());
        if (actions.at(i)) {
            // Each button shows, is enabled and is captioned as its action.
            b->setToolTip(actions.at(i)->toolTip());
            b->setVisible(actions.at(i)->isVisible());
            connect(actions.at(i), &QAction::changed, b, [b, a = actions.at(i)] {
                b->setToolTip(a->toolTip()); // also after a language switch
                b->setEnabled(a->isEnabled());
                b->setVisible(a->isVisible());
            });
        }
    }
}

bool TFrEditorItems::EditItem(TItemBase *Item)
{
    if (FFrame) {
        // Unbound at once: the item may go before the frame is deleted.
        if (auto *form = dynamic_cast<IItemBaseForm *>(FFrame.data()))
            form->SetAktItem(nullptr);
        FFrame->hide();
        FFrame->deleteLater();
        FFrame->setParent(nullptr);
        FFrame = nullptr;
    }
    int w = FContainer->width();
    int h = FContainer->height();
    QWidget *frame = nullptr;
    if (!ItemFormRegistry().CreateItemForm(Item, FContainer, w, h, &frame))
        return false;
    FFrame = frame;
    if (w > 0)
        resize(w, height());
    FitWidthToFrame();
    return true;
}

void TFrEditorItems::FitWidthToFrame()
{
    // The pane is as wide as the frame needs (with room for the scroll bar); its height
    // is the window's to give.
    const int needed = FContainer->minimumSizeHint().width() + FScroll->verticalScrollBar()->sizeHint().width()
        + 2 * FScroll->frameWidth();
    FScroll->setMinimumWidth(needed);
}

bool TFrEditorItems::eventFilter(QObject *Watched, QEvent *Event)
{
    // A frame that grows wider (another page of its tabs) widens the pane with it.
    if (Watched == FContainer && Event->type() == QEvent::LayoutRequest)
        FitWidthToFrame();
    return TEkFrame::eventFilter(Watched, Event);
}

void TFrEditorItems::SetItemEditorActive(bool Value)
{
    setVisible(Value);
    if (Value == FActive)
        return;
    FActive = Value;
    if (FOnActiveChanged)
        FOnActiveChanged(this);
    if (Value)
        if (QWidget *first = FContainer->nextInFocusChain(); first && isAncestorOf(first))
            first->setFocus(Qt::TabFocusReason);
}

bool TFrEditorItems::CanEdit(TItemBase *Item) const
{
    return CanEditItemForm(Item);
}

void TFrEditorItems::SetEditorConnected(bool Value)
{
    FConnected = Value;
    if (!Value)
        SetItemEditorActive(false);
}

void TFrEditorItems::VisualStyleChanged()
{
    // The frames style their own panels; the container and the buttons follow the palette.
    FContainer->setAutoFillBackground(false);
    FButtonPanel->setAutoFillBackground(false);
}
