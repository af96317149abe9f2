/*
 * Checks how machines travel between files and the global machine object: loading and saving in
 * binary and text form, refusing damaged or oversized input, edit transactions, tool fittings and
 * following a selection in a machine list. TGlobalMachineFixture supplies a small ready machine in
 * a temporary directory, TGlobalMachineListFixture a configuration folder with two list entries.
 * The refusal tests share one path: remember the machine pointer, write a bad file, load it, look
 * for the expected parts in the exception's message, then compare the pointer. Limits are tested
 * from both sides, with input just at the bound read by LoadMachineData, which leaves the global
 * machine alone.
 */
#include "MachineConfigTestDoubles.h"

#include "MachineConfig/Types/OvCfgAggregateTypes.h"
#include "MachineConfig/Types/OvCfgToolFitting.h"
#include "MachineConfig/Types/OvGlobalMachine.h"
#include "MachineConfig/Types/OvToolPaletteStorage.h"
#include "TFullDisk.h"

#include "Common/EkCommon.h"
#include "Common/EkStreamText.h"
#include "Common/OvCountLimits.h"
#include "GlobalConfig/OvGlbCfgBase.h"
#include "GlobalConfig/OvGlbCfgPathes.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace
{
// A machine with one table and a unit of three places; two tools outside it.
struct TGlobalMachineFixture {
    // The order of the members matters. T1 and T2 are initialised from Tools, and Global comes
    // last so that it is destroyed first, while the tools fitted to its places still exist.
    QTemporaryDir Dir;
    TTestToolList Tools;
    TDrillTemplate *T1 = Tools.Add<TDrillTemplate>();
    TDrillTemplate *T2 = Tools.Add<TDrillTemplate>();
    TGlobalMachine Global { TGlobalMachine::TSettings {} };

    // The machine is built completely before Global takes it over. The unit is the first one
    // inserted and so becomes component 0, which Unit() relies on.
    TGlobalMachineFixture()
    {
        auto machine = std::make_unique<TStandardMachine>();
        machine->SetMachineName(QStringLiteral("M1"));
        machine->Tables()->AddTable()->Edges()->AddEdge();
        auto unit = std::make_unique<TTestUnit>();
        for (int i = 0; i < 3; ++i)
            unit->AddPlace();
        machine->InsertUnit(std::move(unit));
        Global.SetMachine(std::move(machine));
    }
    // Looked up anew at each call, because loading gives Global another machine and a kept pointer
    // would dangle. The cast is unchecked: component 0 has to be a TTestUnit.
    TTestUnit *Unit() const { return static_cast<TTestUnit *>(Global.Machine()->Component(0)); }
    TTestPlace *Place(int i) const { return Unit()->Place(i); }
    QString File(const QString &Name) const { return Dir.filePath(Name); }
};

// Opening with WriteOnly truncates, so a test can write the same name twice. The file is closed on
// return, before the caller loads it. A failed ASSERT leaves just this helper; the calling test
// goes on.
void WriteGlobalMachineFile(const QString &Name, const QByteArray &Data)
{
    QFile file(Name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Data);
}
} // namespace

TEST(OvGlobalMachine, MachineFilesInBothFormsLoadToTheSameMachine)
{
    TGlobalMachineFixture f;
    // Taken before the loop, since the first load replaces the machine these bytes come from. Both
    // forms must lead back to exactly these bytes.
    const QByteArray binary = f.Global.Machine()->SaveToData();
    SaveMachineFile(f.File("b.OvMDF"), *f.Global.Machine(), false);
    SaveMachineFile(f.File("t.OvMDF"), *f.Global.Machine(), true);
    for (const QString &name : { QStringLiteral("b"), QStringLiteral("t") }) {
        f.Global.LoadFromFile(f.File(name)); // the extension is added
        EXPECT_EQ(f.Global.AktFileName(), f.File(name + ".OvMDF"));
        EXPECT_EQ(f.Global.Machine()->MachineName(), QStringLiteral("M1"));
        EXPECT_EQ(f.Global.Machine()->SaveToData(), binary) << name.toStdString();
        // A load must also make the new machine the current one in the handler, not just in
        // Global.
        EXPECT_EQ(MachineHandler().Machine(), f.Global.Machine());
    }
}

TEST(OvGlobalMachine, ABadFileIsRefusedWithFileAndPositionAndTheMachineStays)
{
    TGlobalMachineFixture f;
    TAbstractMachine *before = f.Global.Machine();
    QByteArray binary = before->SaveToData();
    // Both names have 11 characters, so nothing behind them shifts in the binary data. The reader
    // meets an unknown key in an otherwise intact stream.
    binary.replace("MachineName", "MachineNamX");
    struct TCase {
        const char *Name;
        QByteArray Data;
        const char *Expect;
    };
    // Four ways to fail: an unknown key in binary data is reported with its byte, a list left open
    // in text with its line, bytes of neither form as an invalid format, and a readable object of
    // another class as no machine file.
    const TCase cases[] = {
        { "bin.OvMDF", binary, "(bei Byte " },
        { "txt.OvMDF", "object TStandardMachine\r\n  Axes = <\r\n  item\r\nend\r\n", "Zeile" },
        { "junk.OvMDF", "\x01\x02junk", "ungültiges Datenformat" },
        { "other.OvMDF", "object TTestToolList\r\nend\r\n", "keine Maschinendatei" },
    };
    for (const TCase &c : cases) {
        WriteGlobalMachineFile(f.File(c.Name), c.Data);
        try {
            f.Global.LoadFromFile(f.File(c.Name));
            // Reached when the load did not throw. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << c.Name;
        } catch (const Exception &error) {
            EXPECT_TRUE(error.Message().contains(f.File(c.Name))) << error.Message().toStdString();
            EXPECT_TRUE(error.Message().contains(QString::fromUtf8(c.Expect)))
                << error.Message().toStdString();
        }
        // Compares pointers: the very same object must still be there, not an equal one read
        // again.
        EXPECT_EQ(f.Global.Machine(), before);
    }
}

// A magazine's place count makes that many places while the file is read: a count of a
// hundred million in a few bytes is refused by the reader, naming the file and the key,
// before a single place is made; a count within the bound is read.
TEST(OvGlobalMachine, AMagazinePlaceCountBeyondTheBoundIsRefusedWithFileAndKey)
{
    TGlobalMachineFixture f;
    TAbstractMachine *before = f.Global.Machine();
    const QByteArray huge = "object TStandardMachine\r\n  object Magazin: TCircularMagazine\r\n"
                            "    PlaceCount = 100000000\r\n  end\r\nend\r\n";
    struct TCase {
        const char *Name;
        QByteArray Data;
    };
    // The same count nested in a machine as text and as binary, then in a magazine that is itself
    // the root, then in the other magazine class. The third file holds no machine either, yet the
    // message expected is the one about the count, so that check has to come before the one on the
    // root's class.
    const TCase cases[] = {
        { "text.OvMDF", huge },
        { "binary.OvMDF", ObjectTextToBinary(huge) },
        { "alone.OvMDF", "object TCircularMagazine\r\n  PlaceCount = 100000000\r\nend\r\n" },
        { "linear.OvMDF", QByteArray(huge).replace("TCircularMagazine", "TLinearMagazine") },
    };
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // The peak of the whole process, which never falls. The difference taken after the loop is
    // therefore what all four loads together added to it.
    const long peakBefore = usage.ru_maxrss;
    for (const TCase &c : cases) {
        WriteGlobalMachineFile(f.File(c.Name), c.Data);
        try {
            f.Global.LoadFromFile(f.File(c.Name));
            ADD_FAILURE() << c.Name;
        } catch (const Exception &error) {
            for (const QString &part : { f.File(c.Name), QStringLiteral("PlaceCount"),
                     QStringLiteral("Anzahl 100000000 ist größer als 1000") })
                EXPECT_TRUE(error.Message().contains(part)) << c.Name << ": " << error.Message().toStdString();
        }
        EXPECT_EQ(f.Global.Machine(), before);
    }
    // A hundred million places took gigabytes; the refusal takes next to nothing.
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes, so the limit is 65536 kB, or 64 MB.
    EXPECT_LT(usage.ru_maxrss - peakBefore, 64L * 1024) << "kB";

    // The bound itself is read, in both forms.
    const QByteArray bound = QByteArray(huge).replace("100000000", "1000");
    // Replacing the number in a copy of the refused text keeps everything else equal, so the count
    // alone decides between refusal and reading.
    for (const QByteArray &data : { bound, ObjectTextToBinary(bound) }) {
        const std::unique_ptr<TAbstractMachine> machine = LoadMachineData(data, QStringLiteral("bound.OvMDF"));
        auto *magazine = machine->findChild<TCircularMagazine *>();
        ASSERT_NE(magazine, nullptr);
        EXPECT_EQ(magazine->PlaceCount(), 1000);
        EXPECT_EQ(magazine->Places()->Count(), 1000);
    }
}

// Items listed in a collection of the file are made one by one as they are read: a list
// longer than its kind's bound is refused naming the file, the key and how many it lists,
// before more than the bound are made (a hundred thousand places took minutes); a list
// at the bound is read.
TEST(OvGlobalMachine, AListedCollectionBeyondItsKindsBoundIsRefusedWithFileKeyAndCount)
{
    TGlobalMachineFixture f;
    TAbstractMachine *before = f.Global.Machine();
    // Puts a list of Count empty items in place of the word ITEMS in Owner. With Key "Places" and
    // Count 1 the inserted text is "Places = <", a line "item", a line "end>" and a line break.
    // ITEMS must appear once in Owner, as replace changes every occurrence.
    const auto listed = [](const char *Owner, const char *Key, int Count) {
        QByteArray items;
        for (int i = 0; i < Count; ++i)
            items += "\r\n    item\r\n    end";
        return QByteArray(Owner).replace("ITEMS", QByteArray(Key) + " = <" + items + ">\r\n");
    };
    const char *magazine = "object TStandardMachine\r\n  object Magazin: TCircularMagazine\r\n  ITEMS  end\r\nend\r\n";
    // No line break is needed between ITEMS and "end": the inserted list brings its own.
    const char *machine = "object TStandardMachine\r\n  ITEMSend\r\n";
    struct TCase {
        const char *Name;
        QByteArray Data;
        const char *Key;
        const char *Refusal;
    };
    // 1001 is the smallest count to be refused. With 100000 the message must give the full length
    // of the list, not the item at which the bound was passed. Axes and tables are lists of the
    // machine itself, places those of a magazine inside it.
    const TCase cases[] = {
        { "places.OvMDF", listed(magazine, "Places", 100000), "Places", "Anzahl 100000 ist größer als 1000" },
        { "places1001.OvMDF", listed(magazine, "Places", 1001), "Places", "Anzahl 1001 ist größer als 1000" },
        { "linear.OvMDF", listed(magazine, "Places", 100000).replace("TCircularMagazine", "TLinearMagazine"),
          "Places", "Anzahl 100000 ist größer als 1000" },
        { "axes.OvMDF", listed(machine, "Axes", 100000), "Axes", "Anzahl 100000 ist größer als 1000" },
        { "tables.OvMDF", listed(machine, "Tables", 100000), "Tables", "Anzahl 100000 ist größer als 1000" },
    };
    for (const TCase &c : cases) {
        // Both forms go to the same file name, the binary one overwriting the text. The expected
        // message is the same for both.
        for (const QByteArray &data : { c.Data, ObjectTextToBinary(c.Data) }) {
            WriteGlobalMachineFile(f.File(c.Name), data);
            try {
                f.Global.LoadFromFile(f.File(c.Name));
                ADD_FAILURE() << c.Name;
            } catch (const Exception &error) {
                // The refusal text contains non-ASCII letters and has to be decoded as UTF-8; the
                // keys are plain ASCII.
                for (const QString &part : { f.File(c.Name), QString::fromLatin1(c.Key), QString::fromUtf8(c.Refusal) })
                    EXPECT_TRUE(error.Message().contains(part)) << c.Name << ": " << error.Message().toStdString();
            }
            EXPECT_EQ(f.Global.Machine(), before);
        }
    }
    // The bound itself is read, and the places keep distinct identifiers.
    const std::unique_ptr<TAbstractMachine> loaded
        = LoadMachineData(listed(magazine, "Places", 1000), QStringLiteral("bound.OvMDF"));
    auto *circular = loaded->findChild<TCircularMagazine *>();
    ASSERT_NE(circular, nullptr);
    EXPECT_EQ(circular->PlaceCount(), 1000);
    EXPECT_EQ(circular->Places()->Count(), 1000);
    // The items in the file carry no identifiers, so the places get theirs while being read. Upper
    // case makes two that differ only in case count as one, which would leave fewer than 1000 in
    // the set.
    QSet<QString> identifiers;
    for (int i = 0; i < circular->Places()->Count(); ++i)
        identifiers.insert(circular->Places()->Place(i)->GetIdentifier().toUpper());
    EXPECT_EQ(identifiers.size(), 1000);
}

// The objects of a unit (the machine's magazines, aggregates and stops) are made one by one
// as they are read: a unit of more than its bound is refused naming the file, the unit and
// the bound, in both forms, before more are made; a unit at the bound is read, each of its
// objects found in order.
TEST(OvGlobalMachine, AUnitOfMoreObjectsThanItsBoundIsRefusedAndOneAtItIsRead)
{
    TGlobalMachineFixture f;
    TAbstractMachine *before = f.Global.Machine();
    // Numbers the magazines from 1 in file order, so the magazine at index i must later report i +
    // 1. A swapped or lost object shows up by its number.
    const auto magazines = [](int Count) {
        QByteArray text = "object TStandardMachine\r\n";
        for (int i = 0; i < Count; ++i)
            text += "  object TCircularMagazine\r\n    MagazineNr = " + QByteArray::number(i + 1) + "\r\n  end\r\n";
        return text + "end\r\n";
    };
    // One more than the bound is enough for a refusal. The expected message below spells the bound
    // out as 1000, so a change of cMaxMachinePartCount needs that text changed too.
    const QByteArray over = magazines(int(cMaxMachinePartCount) + 1);
    for (const QByteArray &data : { over, ObjectTextToBinary(over) }) {
        WriteGlobalMachineFile(f.File("magazines.OvMDF"), data);
        try {
            f.Global.LoadFromFile(f.File("magazines.OvMDF"));
            ADD_FAILURE();
        } catch (const Exception &error) {
            for (const QString &part : { f.File("magazines.OvMDF"), QStringLiteral("TStandardMachine"),
                     QStringLiteral("mehr als 1000 Objekte") })
                EXPECT_TRUE(error.Message().contains(part)) << error.Message().toStdString();
        }
        EXPECT_EQ(f.Global.Machine(), before);
    }
    const std::unique_ptr<TAbstractMachine> machine
        = LoadMachineData(magazines(int(cMaxMachinePartCount)), QStringLiteral("bound.OvMDF"));
    ASSERT_EQ(machine->SubItemCount(), cMaxMachinePartCount);
    for (int i = 0; i < machine->SubItemCount(); ++i) {
        auto *magazine = dynamic_cast<TCircularMagazine *>(machine->Component(i));
        ASSERT_NE(magazine, nullptr) << i;
        EXPECT_EQ(magazine->GetMagazineNr(), i + 1);
        // The reverse lookup must agree with Component(i): the magazine found at index 5 has to
        // give 5 again.
        EXPECT_EQ(machine->IndexOfSubItem(dynamic_cast<IInterface *>(magazine)), i);
    }
}

TEST(OvGlobalMachine, WithoutAFileNameNothingIsWritten)
{
    TGlobalMachineFixture f;
    const QString cwd = QDir::currentPath();
    // A save with an empty name would create ".OvMDF" in the current directory. Moving that into
    // the temporary directory lets the check below find such a file. The fixture's machine was set
    // directly, not loaded, so Global has no file name to fall back on.
    QDir::setCurrent(f.Dir.path());
    f.Global.SaveToFile();
    EXPECT_FALSE(QFile::exists(f.File(".OvMDF")));
    // The current directory belongs to the whole process. Without this, later tests would run in a
    // directory that is removed with the fixture.
    QDir::setCurrent(cwd);
    f.Global.SaveToFile(f.File("m"));
    EXPECT_TRUE(QFile::exists(f.File("m.OvMDF")));
}

TEST(OvGlobalMachine, FittingFileRoundTrip)
{
    TGlobalMachineFixture f;
    // Place 0 gets a tool, place 1 is disabled and place 2 stays as it is, so the file has to
    // carry both kinds of change and leave the third place enabled.
    f.Place(0)->SetAbstractTool(f.T1);
    f.Place(1)->SetEnabled(false);
    QStringList lines;
    WriteToolFitting(lines, f.Global.Machine());
    WriteGlobalMachineFile(f.File("fit.OvTCF"), ToolFittingFileData(lines));
    // Empties the places first, so that the tool found afterwards can only have come from the
    // file.
    ClearToolFitting(f.Global.Machine());
    EXPECT_EQ(f.Place(0)->GetAbstractTool(), nullptr);
    // Asked for "fit.txt", the reader must take "fit.OvTCF" instead and return the name it really
    // read.
    EXPECT_EQ(ReadToolFittingFile(f.File("fit.txt"), f.Global.Machine()), f.File("fit.OvTCF"));
    // The same tool object as before: the fitting refers to a tool of the list and does not make a
    // new one.
    EXPECT_EQ(f.Place(0)->GetAbstractTool(), f.T1);
    EXPECT_FALSE(f.Place(1)->GetEnabled());
    EXPECT_TRUE(f.Place(2)->GetEnabled());
}

TEST(OvGlobalMachine, CancelEditRestoresMachineAndFitting)
{
    TGlobalMachineFixture f;
    f.Place(0)->SetAbstractTool(f.T1);
    EXPECT_FALSE(f.Global.IsModified()); // outside a transaction
    f.Global.BeginEdit();
    // The tool fitted before BeginEdit belongs to the starting state and does not count as a
    // change.
    EXPECT_FALSE(f.Global.IsModified());
    f.Place(1)->SetAbstractTool(f.T2); // a tool fitted during the transaction
    f.Global.Machine()->SetMachineName(QStringLiteral("M2"));
    EXPECT_TRUE(f.Global.IsModified());
    // Has to undo two things: the name, and the fitting, where T1 from before the transaction
    // stays in place 0 and T2 from within it leaves place 1.
    f.Global.CancelEdit();
    EXPECT_FALSE(f.Global.InEditMode());
    EXPECT_EQ(f.Global.Machine()->MachineName(), QStringLiteral("M1"));
    EXPECT_EQ(f.Place(0)->GetAbstractTool(), f.T1);
    EXPECT_EQ(f.Place(1)->GetAbstractTool(), nullptr);
    EXPECT_FALSE(f.Global.IsModified());
    // The first cancel has ended the transaction, so a second one has nothing to go back to and
    // must throw.
    EXPECT_THROW(f.Global.CancelEdit(), EAssertionFailed);
}

TEST(OvGlobalMachine, CancelEditEmptiesPlacesWhenOnlyTheFittingChanged)
{
    TGlobalMachineFixture f;
    f.Global.BeginEdit();
    f.Place(2)->SetAbstractTool(f.T2);
    // Called by hand, as this test sets no property of the machine itself; the test above sets its
    // name after fitting the tool.
    f.Global.Machine()->Changed();
    EXPECT_TRUE(f.Global.IsModified());
    f.Global.CancelEdit();
    EXPECT_EQ(f.Place(2)->GetAbstractTool(), nullptr);
}

TEST(OvGlobalMachine, ModifiedFollowsChangesAndTheirUndoing)
{
    TGlobalMachineFixture f;
    f.Global.BeginEdit();
    f.Place(0)->SetEnabled(false);
    EXPECT_TRUE(f.Global.IsModified());
    // Setting the old value again must clear the modified state, so a flag that is merely raised
    // by changes would not do.
    f.Place(0)->SetEnabled(true);
    EXPECT_FALSE(f.Global.IsModified()); // compared again after the change
    f.Global.Machine()->Tables()->AddTable();
    f.Global.Machine()->Changed();
    EXPECT_TRUE(f.Global.IsModified());
    // Ending the edit keeps the change: the fixture's table and the one added here make two.
    f.Global.EndEdit();
    EXPECT_FALSE(f.Global.IsModified());
    EXPECT_EQ(f.Global.Machine()->GetTableCount(), 2);
}

namespace
{
// A machine list with machines A and B in a private configuration folder.
struct TGlobalMachineListFixture {
    QTemporaryDir Dir;
    std::unique_ptr<TGlbCfgList> List;
    std::unique_ptr<TGlbCfgPathes> Pathes;
    std::unique_ptr<TGlbCfgMachineList> Machines;

    TGlobalMachineListFixture()
    {
        // The folder and an empty ini file are created before the list is built on the path
        // "A/bin/Prog". The checks here are EXPECT, since ASSERT contains a return that a
        // constructor does not allow.
        QDir(Dir.path()).mkpath(QStringLiteral("A/bin"));
        QFile ini(Dir.filePath(QStringLiteral("A/bin/Prog.ini")));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.close();
        List = std::make_unique<TGlbCfgList>(Dir.filePath(QStringLiteral("A/bin/Prog")));
        Pathes = std::make_unique<TGlbCfgPathes>(List.get(), QStringLiteral("Orvano"));
        Machines = std::make_unique<TGlbCfgMachineList>(List.get(), Pathes.get());
        // The order of adding gives the indexes used with SetSelected: A is 0, B is 1.
        Machines->AddMachine(std::make_unique<TMachineDesc>(QStringLiteral("A"), 16, QString(), QStringLiteral("MPF")));
        Machines->AddMachine(std::make_unique<TMachineDesc>(QStringLiteral("B"), 16, QString(), QStringLiteral("MPF")));
    }
    // Machines was given pointers to Pathes and List, and Pathes one to List, so the objects go in
    // the reverse order of their creation. The directory is removed after them, as the first
    // member.
    ~TGlobalMachineListFixture()
    {
        Machines.reset();
        Pathes.reset();
        List.reset();
    }
    QString ConfFile(const QString &Name) const { return Machines->ExpandConfDirRelative(Name); }
    // Creates the target folder first, because saving into a missing one would fail. The caption
    // becomes the machine's name, by which the tests tell which file was loaded.
    void WriteMachine(const QString &Name, const QString &Caption) const
    {
        QDir().mkpath(QFileInfo(ConfFile(Name)).path());
        TStandardMachine machine;
        machine.SetMachineName(Caption);
        SaveMachineFile(ConfFile(Name), machine, true);
    }
};
} // namespace

TEST(OvGlobalMachine, FollowsTheSelectedMachineAndKeepsItWhenAReloadFails)
{
    TGlobalMachineListFixture f;
    // Both files must exist before anything is selected, since a selection loads its file at once.
    f.WriteMachine(QStringLiteral("A.OvMDF"), QStringLiteral("Maschine A"));
    f.WriteMachine(QStringLiteral("B.OvMDF"), QStringLiteral("Maschine B"));
    TGlobalMachine::TSettings settings;
    settings.Machines = f.Machines.get();
    TGlobalMachine global(settings);
    EXPECT_EQ(global.Machine()->MachineName(), QString()); // nothing selected: an empty machine
    EXPECT_TRUE(global.AktFileName().isEmpty());

    // B is chosen before A, so both selections are real changes and each must bring its own file.
    f.Machines->SetSelected(1);
    EXPECT_EQ(global.Machine()->MachineName(), QStringLiteral("Maschine B"));
    EXPECT_EQ(MachineHandler().Machine(), global.Machine());
    f.Machines->SetSelected(0);
    EXPECT_EQ(global.Machine()->MachineName(), QStringLiteral("Maschine A"));

    QStringList errors;
    // A reload set off by the list has no caller waiting for an exception, so its failure has to
    // arrive here and in LastError.
    global.OnError = [&errors](const QString &Message) { errors << Message; };
    QFile bad(f.ConfFile(QStringLiteral("bad.OvMDF")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The value after the equals sign is missing, which makes this a text error reported with its
    // line.
    bad.write("object TStandardMachine\r\n  MachineName = \r\nend\r\n");
    bad.close();
    // Changing the file name of the selected machine must cause a reload. It fails, and machine A
    // stays.
    f.Machines->SetMachineFileName(f.ConfFile(QStringLiteral("bad.OvMDF")));
    EXPECT_EQ(global.Machine()->MachineName(), QStringLiteral("Maschine A"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.at(0).contains(f.ConfFile(QStringLiteral("bad.OvMDF")))) << errors.at(0).toStdString();
    EXPECT_TRUE(errors.at(0).contains(QStringLiteral("Zeile "))) << errors.at(0).toStdString();
    EXPECT_EQ(global.LastError(), errors.at(0));
}

TEST(OvGlobalMachine, DuplicatePlaceIdentifiersAreRenewedOnLoadSoWritingChangesNothing)
{
    TGlobalMachineFixture f;
    // Gives two places one identifier, so the saved data contains a duplicate.
    f.Place(1)->SetIdentifier(f.Place(0)->GetIdentifier());
    const QByteArray data = f.Global.Machine()->SaveToData();
    std::unique_ptr<TAbstractMachine> loaded = LoadMachineData(data, QStringLiteral("dup.OvMDF"));
    auto *unit = static_cast<TTestUnit *>(loaded->Component(0));
    EXPECT_EQ(unit->Place(0)->GetIdentifier(), f.Place(0)->GetIdentifier()); // the first keeps it
    // Compared in upper case: a new identifier that differs from the old one only in case would
    // still be a duplicate.
    EXPECT_NE(unit->Place(1)->GetIdentifier().toUpper(), f.Place(0)->GetIdentifier().toUpper());
    // Taken after loading, when the identifiers have already been renewed. Writing the fitting
    // must then find nothing left to repair, or the bytes would differ.
    const QByteArray before = loaded->SaveToData();
    QStringList lines;
    WriteToolFitting(lines, loaded.get());
    EXPECT_EQ(loaded->SaveToData(), before);
}

TEST(OvGlobalMachine, ChangesInUnitsAddedDuringTheTransactionAreSeen)
{
    TGlobalMachineFixture f;
    f.Global.BeginEdit();
    auto unit = std::make_unique<TTestUnit>();
    // The pointer stays valid after the move below, which hands over ownership of the unit but
    // does not move the unit itself.
    TTestPlace *place = unit->AddPlace();
    f.Global.Machine()->InsertUnit(std::move(unit));
    EXPECT_TRUE(f.Global.IsModified());
    // Makes the new unit part of the starting state, so the next transaction begins unmodified and
    // can show that a change inside this unit is noticed.
    f.Global.EndEdit();
    f.Global.BeginEdit();
    EXPECT_FALSE(f.Global.IsModified());
    place->SetEnabled(false); // a place of the new unit
    EXPECT_TRUE(f.Global.IsModified());
    f.Global.CancelEdit();
    EXPECT_FALSE(f.Global.IsModified());
}

TEST(OvGlobalMachine, AClonedPlaceThatCannotBeLinkedIsReportedAfterLoadAndTheMachineStays)
{
    TGlobalMachineFixture f;
    auto saw = std::make_unique<TStateSawAggregate>();
    saw->State(1)->SetMasterPlaceIndex(5);
    // Read now, because saw is null once it has been moved into the machine.
    const QString clone = saw->State(1)->GetIdentifier();
    f.Global.Machine()->InsertUnit(std::move(saw));
    SaveMachineFile(f.File("c.OvMDF"), *f.Global.Machine(), true);

    QStringList warnings;
    // Warnings do not stop a load: the machine is returned and the place that could not be linked
    // is named in the list, after the file name.
    const std::unique_ptr<TAbstractMachine> loaded = LoadMachineFile(f.File("c.OvMDF"), &warnings);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(f.File("c.OvMDF") + ": ")) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains(clone)) << warnings[0].toStdString();

    QStringList reported;
    f.Global.OnWarning = [&reported](const QString &Message) { reported << Message; };
    f.Global.LoadFromFile(f.File("c.OvMDF"));
    // The global object must pass on the same warnings, through the callback as well as through
    // LoadWarnings.
    EXPECT_EQ(reported, warnings);
    EXPECT_EQ(f.Global.LoadWarnings(), warnings);
    // Component 0 is the fixture's unit, so the saw added after it is 1. Its presence shows that
    // the loaded machine was kept in spite of the warning.
    EXPECT_NE(qobject_cast<TStateSawAggregate *>(f.Global.Machine()->Component(1)), nullptr);
    EXPECT_TRUE(f.Global.LastError().isEmpty());
}

TEST(OvGlobalMachine, OnAFullDiskTheMachineAndToolFilesKeepTheirOriginal)
{
    TGlobalMachineFixture f;
    // Need not be a readable machine file, as it is only compared byte by byte afterwards.
    const QByteArray original = "the machine file before\r\n";
    // Pairs a file name with the action that saves to it, so both file kinds go through the same
    // steps. The first action refers to f and must not outlive it.
    const std::vector<std::pair<QString, std::function<void(const QString &)>>> cases {
        { "m.OvMDF", [&](const QString &Name) { SaveMachineFile(Name, *f.Global.Machine(), true); } },
        { "tools.OvTLS",
          [](const QString &Name) {
              QObject owner;
              TToolPaletteStorage storage(&owner);
              storage.SetPageCount(1);
              storage.SaveStorage(Name);
          } },
    };
    for (const auto &[file, save] : cases) {
        SCOPED_TRACE(file.toStdString());
        TFullDisk disk;
        // Skipping returns from the whole test, so without the rights to mount the second case is
        // not tried either.
        if (!disk.Ready())
            GTEST_SKIP() << "needs root to mount a small tmpfs";
        // The original has to be written before the disk is filled, while there is still room for
        // it.
        disk.Put(file, original);
        disk.Fill();
        try {
            save(disk.FilePath(file));
            ADD_FAILURE() << "the save on a full disk reported success";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.Message().contains(disk.FilePath(file))) << e.what();
        }
        EXPECT_EQ(disk.Get(file), original);
        // The original must be the sole file left; a partly written temporary file beside it would
        // fail here.
        EXPECT_EQ(disk.Files(), QStringList { file });
    }
}
