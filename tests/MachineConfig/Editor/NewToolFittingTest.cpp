// A tool made with "Neues Werkzeug" in the configuration editor is fitted to an empty
// magazine place, saved, read again from the files and used by a generated program.

#include "EditorWindowFixture.h"

#include "MachineConfig/Editor/Gui/OvCfgEditFrameRegistration.h"
#include "MachineConfig/Editor/OvCfgToolSelect.h"
#include "MachineConfig/Types/OvCfgToolActions.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"

#include <QProcess>

namespace
{

// The first magazine place of the machine that holds nothing.
TMagazinePlace *EmptyMagazinePlace(IMachine *Machine)
{
    TMagazinePlace *found = nullptr;
    ForEachInTree(dynamic_cast<IInterface *>(Machine), [&found](IInterface *Obj) {
        auto *place = dynamic_cast<TMagazinePlace *>(Obj);
        if (!found && place && !place->GetAbstractTool())
            found = place;
    });
    return found;
}

// The magazine place of that identifier.
TMagazinePlace *MagazinePlace(IMachine *Machine, const QString &Identifier)
{
    TMagazinePlace *found = nullptr;
    ForEachInTree(dynamic_cast<IInterface *>(Machine), [&found, &Identifier](IInterface *Obj) {
        auto *place = dynamic_cast<TMagazinePlace *>(Obj);
        if (!found && place && place->GetIdentifier() == Identifier)
            found = place;
    });
    return found;
}

} // namespace

// "Werkzeug auswählen" on an empty magazine place offers a new router of the palette,
// which is fitted with its own holder; saved and opened again, the place holds it, and a
// program generated for a contour of its tool type changes it in from that place. The
// place offered only the sample's routers in their named holders, before a save and after.
TEST_F(TEditorWindowFixture, ANewToolIsFittedToAMagazinePlaceAndGeneratedWith)
{
    Answer = QMessageBox::No;
    RegisterConfigEditFrames();
    struct TUnregister {
        ~TUnregister() { UnregisterConfigEditFrames(); }
    } unregister;
    TFrToolPalette *palette = NewToolPalette();
    ASSERT_NE(palette, nullptr);
    palette->UpdateActions();
    palette->ActBtnNew->trigger();
    auto *entry = qobject_cast<TCfgBaseToolAction *>(palette->BtnActions().last());
    ASSERT_TRUE(entry && entry->Tool());
    auto *router = dynamic_cast<TRouterTool *>(entry->Tool()); // a new tool is a router
    ASSERT_NE(router, nullptr);
    const QString description = QStringLiteral("Schaftfräser Z3 14");
    router->SetDescription(description);
    router->SetToolTypeText(QStringLiteral("7")); // no tool of the sample has it
    router->SetDiameter(14);
    router->SetLength(80);
    router->SetMaxDepth(40);
    router->SetSafetyDist(5);
    router->SetTurnLeft(false);
    router->SetTurnRight(true);
    router->SetSpeed(18000);
    router->SetFeed(5);

    TMagazinePlace *place = EmptyMagazinePlace(Global->Machine());
    ASSERT_NE(place, nullptr);
    const QString placeId = place->GetIdentifier();
    const QString placeNr = place->GetToolPlaceNr();
    const auto offered = [place, router] {
        for (const TToolSelectEntry &e : ToolSelectEntries(place))
            if (e.Tool == dynamic_cast<IInterface *>(router))
                return e.Enabled ? 1 : 0;
        return -1;
    };
    EXPECT_EQ(offered(), 1);
    ASSERT_TRUE(SelectToolForHost(place, dynamic_cast<IInterface *>(router)));
    EXPECT_TRUE(place->HoldsTool(dynamic_cast<IInterface *>(router)));
    EXPECT_EQ(offered(), 0); // held: listed, not enabled
    Window->SaveAction()->trigger();

    // Opened again from the files.
    Window.reset();
    Global.reset();
    Tools.reset();
    Tools = std::make_unique<TGlobalToolPaletteStorage>(Machines.get());
    Global = std::make_unique<TGlobalMachine>(
        TGlobalMachine::TSettings { Machines.get(), {}, {}, {}, {} });
    ASSERT_NE(Global->Machine(), nullptr) << Global->LastError().toStdString();
    TMagazinePlace *again = MagazinePlace(Global->Machine(), placeId);
    ASSERT_NE(again, nullptr);
    auto *holder = Supports<ICfgToolSupport>(again->GetAggregate());
    ASSERT_NE(holder, nullptr);
    auto *fitted = dynamic_cast<TRouterTool *>(holder->GetAbstractTool());
    ASSERT_NE(fitted, nullptr);
    EXPECT_EQ(fitted->GetDescription(), description);
    OpenWindow();

#if defined(OVGEN_EXE) && defined(OVCONV_EXE)
    // The machine with its post-processor, and a contour of tool type 7 through the
    // board, which no tool of the sample has.
    ASSERT_TRUE(QFile::copy(QStringLiteral(OV_TESTDATA_DIR "/sample/config/Sample.INI"), Conf("Sample.INI")));
    QFile settings(Dir.filePath("A/bin/Prog.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write("[Machines]\r\nList=Sample\r\nSelected=1\r\n[Sample]\r\nKennung=Sample.OvMDF\r\n"
                   "Tools=Sample.OvTLS\r\nConfig=Sample.OvTCF\r\nIni=Sample.INI\r\nPostprocessor=16\r\nExt=SPF\r\n");
    settings.close();
    const QString document = Dir.filePath("expressions.ldf");
    QProcess conv;
    conv.start(QStringLiteral(OVCONV_EXE),
        { QStringLiteral(OV_TESTDATA_DIR "/ImportExport/MPR/expressions.mpr"), document });
    ASSERT_TRUE(conv.waitForFinished(120000));
    ASSERT_EQ(conv.exitCode(), 0) << conv.readAllStandardError().toStdString();
    QProcess gen;
    const QString program = Dir.filePath("expressions.spf");
    gen.start(QStringLiteral(OVGEN_EXE), { QStringLiteral("--ini"), settings.fileName(), document, program });
    ASSERT_TRUE(gen.waitForFinished(120000));
    const QString told = QString::fromUtf8(gen.readAllStandardOutput() + gen.readAllStandardError());
    EXPECT_FALSE(told.contains(QStringLiteral("Werkzeugtyp 7"))) << told.toStdString();
    QFile generated(program);
    ASSERT_TRUE(generated.open(QIODevice::ReadOnly)) << told.toStdString();
    const QString code = QString::fromLatin1(generated.readAll()); // Windows-1252
    // The tool change from its magazine place, the tool named.
    const QRegularExpression change(QStringLiteral("OV_CHANGETOOLPOS\\(2,1,%1,[^\\r\\n]*; %2\\r\\n")
                                        .arg(placeNr, QRegularExpression::escape(description)));
    EXPECT_TRUE(change.match(code).hasMatch()) << code.toStdString();
#endif
}
