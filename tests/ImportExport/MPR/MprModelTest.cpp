// The MPR object model: creation by interface through the registry, the visitor
// dispatch from the most specific class upwards, lazy lists and owned parts.

#include "MprTestSupport.h"

#include <gtest/gtest.h>

namespace
{

// Which handler a visitor with handlers for the given classes calls for an object.
std::string MprVisitedAs(const char *Interface, std::initializer_list<const char *> Handled)
{
    // The gtest ASSERT_ macros return without a value, so a function that returns a string has to
    // make do with EXPECT_TRUE.
    TBaseItemPtr object = MprCreate(Interface);
    EXPECT_TRUE(object) << Interface;
    std::string called;
    TMprVisitor v;
    // The handler captures called by reference so that its write reaches the return value. It
    // captures cls by value because the loop variable is gone by the time Accept runs the handler.
    for (const char *cls : Handled)
        v.On(cls, [&called, cls](TBaseItem &) { called = cls; });
    object->Accept(v);
    return called;
}

} // namespace

TEST(MprModel, DispatchTakesTheMostSpecificHandledClass)
{
    struct Case {
        const char *Interface;
        // An initializer_list doesn't own its elements. They live as long as the cases array
        // because the array is brace-initialized in place; a Case copied out of this test would
        // point at dead elements.
        std::initializer_list<const char *> Handled;
        const char *Expected;
    };
    // General handlers mostly stand before specific ones, so a dispatch that took the first match
    // would fail. IMprItemVTasche with handlers for TMprItem, TMprItemSimplePocket and
    // TMprItemTasche must give TMprItemSimplePocket: the last one, though handled, is not among
    // its bases.
    const Case cases[] = {
        { "IMprItemTasche", { "TMprItem" }, "TMprItem" },
        { "IMprItemTasche", { "TMprItem", "TMprItemSimplePocket" }, "TMprItemSimplePocket" },
        { "IMprItemVTasche", { "TMprItem", "TMprItemSimplePocket", "TMprItemTasche" },
          "TMprItemSimplePocket" },
        { "IMprItemTasche", { "TMprItemSimplePocket", "TMprItemTasche" }, "TMprItemTasche" },
        // The free-form pocket derives from the pocket, not from the simple pocket.
        { "IMprItemFreiFormTasche", { "TMprItem", "TMprItemSimplePocket" }, "TMprItem" },
        { "IMprItemBohrVert", { "TMprItem", "TMprItemLochreihe" }, "TMprItemLochreihe" },
        { "IMprItemUfluBohr", { "TMprItem", "TMprItemLochreihe" }, "TMprItem" },
        { "IMprItemVektorFraesen", { "TMprItemContourMilling", "TMprItemKonturbearbeitung" },
          "TMprItemContourMilling" },
        // Grinding has the milling's properties but not its base.
        { "IMprItemSchleifen", { "TMprItemContourMilling", "TMprItemKonturbearbeitung" },
          "TMprItemKonturbearbeitung" },
        { "IMprItemKonturverleimen", { "TMprItemLeimen", "TMprItem" }, "TMprItemLeimen" },
        { "IMprContourFillet", { "TMprContourElement" }, "TMprContourElement" },
        { "IMprContourChamfer", { "TMprContourLineBase", "TMprContourElement" },
          "TMprContourLineBase" },
        { "IMprWorkpiece", { "TBaseItem" }, "TBaseItem" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(MprVisitedAs(c.Interface, c.Handled), c.Expected) << c.Interface;
}

TEST(MprModel, AVisitWithoutHandlerRaises)
{
    // An item, a variable and a contour element stand for separate branches of the model, so the
    // refusal is checked in more than one of them.
    for (const char *iface : { "IMprItemBohrVert", "IBaseVariable", "IMprContourArc" }) {
        TBaseItemPtr object = MprCreate(iface);
        ASSERT_TRUE(object);
        try {
            object->Accept(TMprVisitor());
            ADD_FAILURE() << iface;
        } catch (const EMprException &e) {
            // The message names the root class for all three objects, not the class visited,
            // because the search for a handler has climbed to TBaseItem before it gives up.
            EXPECT_EQ(e.Message(), QStringLiteral("Visitor doesn't support TBaseItem"));
        }
    }
}

TEST(MprModel, RegistryCreatesRegisteredClassesOnly)
{
    RegisterMprModelClasses();
    TMprInterfaceFactory factory;
    // An interface without a registered class gives a null pointer here, not an exception, so
    // callers have to test the result.
    EXPECT_FALSE(factory.CreateInterface("IMprHeader"));
    EXPECT_FALSE(factory.CreateInterface("IMprContourLineBase"));
    TBaseItemPtr drilling = factory.CreateInterface("IMprItemBohrung");
    ASSERT_TRUE(drilling);
    EXPECT_EQ(drilling->ClassName(), "TMprItemBohrung");
    // The class name can't be built from the interface name by swapping the prefix: this interface
    // is spelled with a small f, its class with a capital F.
    TBaseItemPtr milling = factory.CreateInterface("IMprItemKonturfraesen");
    ASSERT_TRUE(milling);
    EXPECT_EQ(milling->ClassName(), "TMprItemKonturFraesen");
    ASSERT_TRUE(factory.CreateInterface("IMprItemCF_Fraesen"));
    // Registering a single interface a second time raises, even with the same class, while the
    // collective RegisterMprModelClasses may be repeated.
    EXPECT_THROW(TBaseItemFactory::RegisterClass("IMprItemTasche", "TMprItemTasche"),
                 EMprException);
    // Registering again does nothing: the counts are those of the start-up.
    RegisterMprModelClasses();
    // The name functions hand back their number of entries through the argument; only that count
    // matters here. A class added to one of the tables changes its number and the sum below.
    int items = 0, kante = 0, contours = 0;
    MprItemClassNames(items);
    MprKanteClassNames(kante);
    MprContourClassNames(contours);
    EXPECT_EQ(items, 57);
    EXPECT_EQ(kante, 20);
    EXPECT_EQ(contours, 8);
    // The sum is 88. It would be higher if the refused registration or the repeated call above had
    // left an entry behind.
    EXPECT_EQ(TBaseItemFactory::RegisteredCount(), 3 + 57 + 20 + 8);
}

TEST(MprModel, NewObjectsHaveTheirInitialValues)
{
    TBaseItemPtr root = MprCreate("IMprWorkpiece");
    TMprList &items = root->List("Items");
    // Comparing addresses shows that the second access returns the list made by the first one. A
    // fresh list on each call would lose whatever a caller had added.
    EXPECT_EQ(&items, &root->List("Items"));
    TBaseItem &header = root->Part("Header");
    EXPECT_EQ(&header, &root->Part("Header"));
    // R runs from 0 to 27 inclusive, so 28 values are read before anything was set.
    for (int i = 0; i <= 27; ++i)
        EXPECT_TRUE(header.IndexedText("R", i).isEmpty());

    TBaseItemPtr drilling = MprCreate("IMprItemBohrVert");
    EXPECT_TRUE(drilling->Bool("Enable"));
    // This 0 is the value of a new object. The reader puts its own default in place when the key
    // is missing, so an item read from a file can differ.
    EXPECT_EQ(drilling->Int("Drehzahl"), 0);
    EXPECT_TRUE(drilling->Text("PositionX").isEmpty());
    EXPECT_FALSE(MprCreate("IMprItemWerkstck")->Has("Enable"));
    // PositonY is the property name as the model spells it. Has tells the two classes apart
    // without reading a value.
    EXPECT_TRUE(MprCreate("IMprItemSaugerL")->Has("PositonY"));
    EXPECT_FALSE(MprCreate("IMprItemSaugerK")->Has("PositonY"));
}

TEST(MprModel, IndexedValuesStayInsideTheirRange)
{
    TBaseItemPtr m = MprCreate("IMprItemLageVermessen");
    m->SetIndexedText("MesspunktY", 2, QStringLiteral("5"));
    EXPECT_EQ(m->IndexedText("MesspunktY", 2), QStringLiteral("5"));
    EXPECT_TRUE(m->IndexedText("MesspunktX", 2).isEmpty());
    EXPECT_TRUE(m->IndexedText("MesspunktZ", 2).isEmpty());
    // Writes just outside the range, at 4 and at 0, are dropped without an exception, and reading
    // there gives an empty text. The indexes of this property start at 1, unlike those of R in the
    // header.
    m->SetIndexedText("MesspunktY", 4, QStringLiteral("x"));
    m->SetIndexedText("MesspunktY", 0, QStringLiteral("x"));
    EXPECT_TRUE(m->IndexedText("MesspunktY", 4).isEmpty());
    EXPECT_TRUE(m->IndexedText("MesspunktY", 0).isEmpty());
    TBaseItemPtr n = MprCreate("IMprItemNcNeu");
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(n->IndexedInt("Typ", i), 0);
    // The integer variant keeps the same rule: 11 lies one past the last index, so the 5 is lost
    // and the read gives 0.
    n->SetIndexedInt("Typ", 11, 5);
    EXPECT_EQ(n->IndexedInt("Typ", 11), 0);
}

TEST(MprModel, LineListsAreCopiedInAndSharedOut)
{
    TBaseItemPtr c = MprCreate("IMprItemNcCode");
    QStringList source = { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") };
    c->SetLines("Lines", source);
    // Emptying the source after the call proves that SetLines took a copy; a kept reference would
    // leave no lines.
    source.clear();
    EXPECT_EQ(c->Lines("Lines").size(), 3);
    // Lines returns a reference to the stored list, so the append changes the object itself and
    // the next read counts four.
    c->Lines("Lines").append(QStringLiteral("d"));
    EXPECT_EQ(c->Lines("Lines").size(), 4);
    TBaseItemPtr block = MprCreate("IMprItemBlock");
    block->List("Items").push_back(MprCreate("IMprItemTasche"));
    EXPECT_EQ(block->List("Items").size(), 1u);
}
