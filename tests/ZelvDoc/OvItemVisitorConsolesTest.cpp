// The console and cup lines of a workpiece for the job list.

#include "ZelvDoc/OvItemVisitorConsoles.h"

#include "ItemTypes/OvItemClampingTypes.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace
{

// Walks a board with consoles and vacuum cups and checks the text lines the visitor writes into
// two lists, one for consoles and one for cups. Visit runs the visitor over FBoard with a given
// offset and fills FTrav and FCups, where each line holds its text and the item it came from. The
// fixture switches the default locale to German for each test and puts the former one back
// afterwards.
class ConsoleVisitorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The default locale belongs to the whole process, so it is kept here for TearDown to
        // restore.
        FSaved = QLocale();
        // German writes a decimal comma, so the points expected in the lines show that the locale
        // has no influence.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        FBoard = std::make_unique<TItemPlatte>();
        FBoard->SetSize(1000, 600, 19);
    }
    void TearDown() override { QLocale::setDefault(FSaved); }

    void Visit(const TVektor &Offset)
    {
        TConsoleVisitor visitor(Offset, &FTrav, &FCups);
        visitor.VisitItem(FBoard.get());
    }

    QLocale FSaved;
    std::unique_ptr<TItemPlatte> FBoard;
    TConsoleLines FTrav;
    TConsoleLines FCups;
};

TEST_F(ConsoleVisitorTest, ListsConsolesAndTheirCupsInTreeOrderWithAPointInEveryLocale)
{
    auto *console = static_cast<TItemSaugerTraeger *>(
        FBoard->AddElement(std::make_unique<TItemSaugerTraeger>()));
    console->Position().PosX().SetPosRef(0, QString(), 12.5);
    auto *round = static_cast<TItemSaugerKreis *>(console->AddElement(std::make_unique<TItemSaugerKreis>()));
    round->Position().PosY().SetPosRef(0, QString(), 75.25);
    auto *contour = static_cast<TItemSaugerKontur *>(
        FBoard->AddElement(std::make_unique<TItemSaugerKontur>()));
    contour->Typ().SetValue(3);
    contour->SetSwapped(true);
    contour->Position().SetRef(TVektor { 300, 200, 0 });

    Visit(TVektor { 100, 50, 0 });
    ASSERT_EQ(FTrav.size(), 1u);
    // The offset is added in here: 12.5 + 100 = 112.5, padded with zeros to nine characters.
    EXPECT_EQ(FTrav[0].Text, QStringLiteral("00112.500"));
    EXPECT_EQ(FTrav[0].Item, console);
    ASSERT_EQ(FCups.size(), 2u);
    // A cup takes its X from its console (12.5) and its Y from itself (75.25). The offset is not
    // added but follows as two numbers of its own.
    EXPECT_EQ(FCups[0].Text, QStringLiteral("%1 0 12.500 75.250 100.000 50.000").arg(round->Id()));
    EXPECT_EQ(FCups[0].Item, round);
    // Swapped shows as a negative type: 3 becomes -3.
    EXPECT_EQ(FCups[1].Text, QStringLiteral("%1 -3 300.000 200.000 100.000 50.000").arg(contour->Id()));
}

TEST_F(ConsoleVisitorTest, SwitchedOffItemsGiveNoLineButTheCupsOfASwitchedOffConsoleDo)
{
    auto *console = static_cast<TItemSaugerTraeger *>(
        FBoard->AddElement(std::make_unique<TItemSaugerTraeger>()));
    console->SetEnabled(false);
    console->AddElement(std::make_unique<TItemSaugerRechteck>());
    auto *off = console->AddElement(std::make_unique<TItemSaugerKreis>());
    off->SetEnabled(false);

    Visit(TVektor { 0, 0, 0 });
    EXPECT_TRUE(FTrav.empty());
    // One cup is left: the rectangular one, whose console is off. The round one is off itself.
    ASSERT_EQ(FCups.size(), 1u);
    EXPECT_TRUE(FCups[0].Text.contains(QStringLiteral(" 0 ")));

    // Both lists may be null; the visit then has to run through without writing.
    TConsoleVisitor withoutLists(TVektor { 0, 0, 0 }, nullptr, nullptr);
    withoutLists.VisitItem(FBoard.get());
}

} // namespace
