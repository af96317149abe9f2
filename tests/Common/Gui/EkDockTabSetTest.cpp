/*
 * Checks how panels docked into a tab set treat their splitter and header. TEkDockTabSet shrinks
 * both to zero and keeps 4 and 18 in tags, the sizes that the Show calls bring back, while the
 * plain TDockTabSet leaves them in place and shows the panel of the current tab.
 */
#include "Common/Gui/EkDockTabSet.h"

#include <QLabel>
#include <gtest/gtest.h>

TEST(DockTabSetTest, DockedPanelsHideSplitterAndHeaderUntilShownAgain)
{
    QWidget site;
    auto *tabs = new TEkDockTabSet(&site);
    auto *client = new QLabel(QStringLiteral("Palette"));
    client->setWindowTitle(QStringLiteral("Werkzeuge"));
    TTabDockPanel *panel = tabs->DockClient(client);
    EXPECT_EQ(panel->parentWidget(), &site);
    EXPECT_EQ(panel->Client(), client);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Werkzeuge"));

    EXPECT_EQ(panel->Splitter()->width(), 0);
    EXPECT_EQ(panel->SplitterTag(), 4);
    EXPECT_EQ(panel->Header()->height(), 0);
    EXPECT_EQ(panel->HeaderTag(), 18);
    panel->ShowSplitter();
    panel->ShowHeader();
    EXPECT_EQ(panel->Splitter()->width(), 4);
    EXPECT_EQ(panel->Header()->height(), 18);
}

TEST(DockTabSetTest, PlainDockTabSetKeepsTheChromeAndShowsOnlyTheCurrentPanel)
{
    QWidget site;
    TDockTabSet tabs(&site);
    // A child widget counts as visible only when its window is shown, so the checks below need
    // this.
    site.show();
    TTabDockPanel *first = tabs.DockClient(new QLabel);
    TTabDockPanel *second = tabs.DockClient(new QLabel);
    EXPECT_EQ(first->Splitter()->width(), 4);
    EXPECT_EQ(tabs.currentIndex(), 1);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    tabs.setCurrentIndex(0);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());

    QWidget *client = second->Client();
    tabs.UndockClient(client);
    EXPECT_EQ(tabs.count(), 1);
    EXPECT_EQ(tabs.DockClientCount(), 1);
    EXPECT_EQ(client->parentWidget(), nullptr);
    // Undocking left the client without a parent that would delete it.
    delete client;
}
