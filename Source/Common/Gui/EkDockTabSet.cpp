/*
 * Keeps a tab bar and a list of panels in step: the panel at position i belongs to tab i, so
 * docking appends to both and undocking removes from both at the same index. A change of the
 * current tab runs ShowCurrent, which shows that tab's panel and hides the others. The panels are
 * children of the tab set's parent where it has one, and are held weakly because that parent may
 * delete them first.
 */
#include "Common/Gui/EkDockTabSet.h"

#include "Common/EkVisualStyle.h"

#include <QHBoxLayout>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QVBoxLayout>

namespace
{

constexpr int SplitterWidth = 4;
constexpr int HeaderHeight = 18;

} // namespace

TTabDockPanel::TTabDockPanel(QWidget *Client, QWidget *parent)
    : QWidget(parent)
    , FClient(Client)
{
    // The splitter stands beside the column of header and client; the client takes the spare
    // height.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    FHeader = new QWidget(this);
    FHeader->setObjectName(QStringLiteral("Header"));
    FHeader->setFixedHeight(HeaderHeight);
    column->addWidget(FHeader);
    if (Client)
        column->addWidget(Client, 1);
    row->addLayout(column, 1);
    FSplitter = new QWidget(this);
    FSplitter->setObjectName(QStringLiteral("Splitter"));
    FSplitter->setFixedWidth(SplitterWidth);
    FSplitter->setCursor(Qt::SplitHCursor);
    row->addWidget(FSplitter);
}

void TTabDockPanel::HideSplitter()
{
    // Read before the width becomes 0: the tag receives 4, which ShowSplitter sets again.
    FSplitterTag = FSplitter->width();
    FSplitter->setFixedWidth(0);
    FSplitter->hide();
}

void TTabDockPanel::ShowSplitter()
{
    FSplitter->setFixedWidth(FSplitterTag);
    FSplitter->show();
}

void TTabDockPanel::HideHeader()
{
    FHeaderTag = FHeader->height();
    FHeader->setFixedHeight(0);
    FHeader->hide();
}

void TTabDockPanel::ShowHeader()
{
    FHeader->setFixedHeight(FHeaderTag);
    FHeader->show();
}

TDockTabSet::TDockTabSet(QWidget *parent)
    : QTabBar(parent)
{
    connect(this, &QTabBar::currentChanged, this, &TDockTabSet::ShowCurrent);
}

TDockTabSet::~TDockTabSet()
{
    // The panels live in the parent; they and their clients go with the tab set.
    for (const auto &panel : FPanels)
        delete panel.data();
}

TTabDockPanel *TDockTabSet::DockClient(QWidget *Client)
{
    QWidget *site = parentWidget() ? parentWidget() : this;
    auto *panel = new TTabDockPanel(Client, site);
    // Must come before addTab: the first tab added becomes current by itself and runs ShowCurrent,
    // which looks the panel up by the tab's index.
    FPanels.emplace_back(panel);
    DoAddDockClient(Client, panel);
    const int index = addTab(Client ? Client->windowTitle() : QString());
    setCurrentIndex(index);
    ShowCurrent();
    return panel;
}

void TDockTabSet::UndockClient(QWidget *Client)
{
    for (size_t i = 0; i < FPanels.size(); ++i) {
        TTabDockPanel *panel = FPanels[i];
        if (!panel || panel->Client() != Client)
            continue;
        // Deleting the panel deletes its children, so the client is taken out first.
        if (Client)
            Client->setParent(nullptr);
        // The entry goes before the tab, as removeTab can change the current tab and so run
        // ShowCurrent on this list.
        FPanels.erase(FPanels.begin() + std::ptrdiff_t(i));
        delete panel;
        removeTab(int(i));
        ShowCurrent();
        return;
    }
}

TTabDockPanel *TDockTabSet::DockPanel(int Index) const
{
    // Null for an index out of range, and also for a panel that was deleted elsewhere.
    return Index >= 0 && Index < DockClientCount() ? FPanels[size_t(Index)].data() : nullptr;
}

void TDockTabSet::DoAddDockClient(QWidget *, TTabDockPanel *) { }

void TDockTabSet::ShowCurrent()
{
    for (int i = 0; i < DockClientCount(); ++i)
        if (TTabDockPanel *panel = DockPanel(i))
            panel->setVisible(i == currentIndex());
}

void TDockTabSet::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    for (int i = 0; i < count(); ++i) {
        if (VisualStyleHandlers().DrawTab(this, &painter, tabRect(i), i, i == currentIndex()))
            continue;
        QStyleOptionTab option;
        initStyleOption(&option, i);
        painter.drawControl(QStyle::CE_TabBarTab, option);
    }
}

void TEkDockTabSet::DoAddDockClient(QWidget *Client, TTabDockPanel *Panel)
{
    TDockTabSet::DoAddDockClient(Client, Panel);
    // A docked panel shows neither its splitter nor its header.
    Panel->HideSplitter();
    Panel->HideHeader();
}
