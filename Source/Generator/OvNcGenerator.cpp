#include "Generator/OvNcGenerator.h"

#include "Common/EkCodePage.h"
#include "Common/OvFileSave.h"
#include "Generator/OvBaseMachine.h"
#include "Generator/OvBaseMachineReg.h"
#include "Generator/OvGeoElement.h"
#include "Generator/OvItemVisitorGenerator.h"
#include "Generator/OvNcErrors.h"
#include "Geometry/EkBasicGeometry.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgSystem.h"
#include "ItemTypes/OvItemBaseTypes.h"
#include "ItemTypes/OvItemCaptionTexts.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"
#include "MachineConfig/Types/OvMachineInfoTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>

// ----- request -----------------------------------------------------------------------------

namespace
{
// The name of the part an item belongs to: the nearest enclosing item with a caption of
// its own (a part placed on a nested sheet is a group named after the part), not the
// board; empty when there is none.
QString PartName(const TItemBase &Item)
{
    for (TBaseObject *p = Item.GetParent(); p; p = p->GetParent()) {
        const auto *parent = dynamic_cast<const TItemBase *>(p);
        if (!parent || !parent->GetParent())
            break;
        if (!parent->Info().trimmed().isEmpty())
            return parent->Info().trimmed();
    }
    return QString();
}

// The tool type an item asks for (0: any type).
int WantedToolType(const TItemBase &Item)
{
    if (const auto *drilling = dynamic_cast<const TItemBohrung *>(&Item))
        return drilling->Tooltype().Value();
    if (const auto *contour = dynamic_cast<const TItemKontur *>(&Item))
        return contour->Tooltype().Value();
    if (const auto *pocket = dynamic_cast<const TItemTasche *>(&Item))
        return pocket->Tooltype().Value();
    if (const auto *groove = dynamic_cast<const TItemNut *>(&Item))
        return groove->Tooltype().Value();
    return 0;
}

// A length or a coordinate as a message shows it: to the hundredth (or to Decimals
// places), without trailing zeros and without "-0".
QString MessageNumber(Extended Value, int Decimals = 2)
{
    const double scale = std::pow(10.0, Decimals);
    double rounded = std::round(double(Value) * scale) / scale;
    if (rounded == 0)
        rounded = 0;
    return QString::number(rounded, 'f', Decimals).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// What the item asked for that no tool of the machine has: the error code alone ("Typ",
// "Durchmesser") does not tell the user which tool type or diameter is missing.
QString ToolErrorDetail(TItemBase &Item, int Error)
{
    const int type = WantedToolType(Item);
    if (Error == teType && type != 0)
        // A foreign file's tool number arrives as the tool type: the user maps it by giving
        // a tool of the machine that type.
        return QCoreApplication::translate("TGenerationRec",
            "kein passendes Werkzeug mit Werkzeugtyp %1; zuordnen: in der Maschinenkonfiguration einem "
            "Werkzeug den Werkzeugtyp %1 geben")
            .arg(type);
    // Without a tool type a pocket or a contour is made only with the tool diameter it names.
    const auto *pocket = dynamic_cast<const TItemTasche *>(&Item);
    const auto *contour = dynamic_cast<const TItemKontur *>(&Item);
    if (Error == teType && ((pocket && IstNull(pocket->ToolDiam().Value()))
                               || (contour && IstNull(contour->Diameter().Value()))))
        return QCoreApplication::translate("TGenerationRec", "weder Werkzeugtyp noch Werkzeugdurchmesser angegeben");
    // An axis limit: the tool fitted, the machine cannot take it there. Parts of a
    // nested sheet share one caption: the start of the contour tells which is meant.
    if (Error >= teXMinus && Error <= teZPlus) {
        if (auto *contour = dynamic_cast<TItemKontur *>(&Item)) {
            const TVektor p = contour->DoTransformation(contour->GetRefPoint(contour->Position()));
            return QCoreApplication::translate("TGenerationRec",
                "außerhalb der Reichweite der Maschine; Kontur ab X %1, Y %2")
                .arg(double(p.x), 0, 'f', 0)
                .arg(double(p.y), 0, 'f', 0);
        }
        return QCoreApplication::translate("TGenerationRec", "außerhalb der Reichweite der Maschine");
    }
    if (Error == teDiameter) {
        if (const auto *drilling = dynamic_cast<const TItemBohrung *>(&Item))
            return type != 0 ? QCoreApplication::translate("TGenerationRec",
                                   "kein Bohrer mit Durchmesser %1 mm und Werkzeugtyp %2")
                                   .arg(drilling->Diameter().Value())
                                   .arg(type)
                             : QCoreApplication::translate("TGenerationRec", "kein Bohrer mit Durchmesser %1 mm")
                                   .arg(drilling->Diameter().Value());
        if (contour && !IstNull(contour->Diameter().Value()))
            return QCoreApplication::translate("TGenerationRec", "kein Fräser mit Durchmesser %1 mm")
                .arg(MessageNumber(contour->Diameter().Value()));
        if (pocket && !IstNull(pocket->ToolDiam().Value()))
            return QCoreApplication::translate("TGenerationRec", "kein Fräser mit Durchmesser %1 mm")
                .arg(MessageNumber(pocket->ToolDiam().Value()));
        if (const auto *circle = dynamic_cast<const TItemKT *>(&Item))
            return QCoreApplication::translate("TGenerationRec", "kein Fräser passt in die Tasche mit Durchmesser %1 mm")
                .arg(MessageNumber(circle->Diameter().Value()));
        if (const auto *rectangle = dynamic_cast<const TItemRT *>(&Item))
            return QCoreApplication::translate("TGenerationRec", "kein Fräser passt in die Tasche %1 x %2 mm")
                .arg(MessageNumber(rectangle->Width().Value()), MessageNumber(rectangle->Height().Value()));
        if (const auto *groove = dynamic_cast<const TItemNut *>(&Item))
            return QCoreApplication::translate("TGenerationRec", "kein Werkzeug für die Nutbreite %1 mm")
                .arg(MessageNumber(groove->Width().Value()));
    }
    // The direction the item is machined in: a side of the board, or the axis of a
    // tilted working plane.
    if (Error == teDirection) {
        if (Item.Side() != 0)
            return QCoreApplication::translate("TGenerationRec", "kein Werkzeug für Seite %1").arg(Item.Side());
        TVektor d = Item.TransformDirection(TVektor { 0, 0, -1 });
        if (const Extended length = std::sqrt(double(d.x * d.x + d.y * d.y + d.z * d.z)); length > 1e-9L)
            d = TVektor { d.x / length, d.y / length, d.z / length };
        return QCoreApplication::translate("TGenerationRec", "kein Werkzeug in Richtung (%1, %2, %3)")
            .arg(MessageNumber(d.x, 3), MessageNumber(d.y, 3), MessageNumber(d.z, 3));
    }
    if (Error == teUsableLength)
        if (const auto *drilling = dynamic_cast<const TItemBohrung *>(&Item))
            return drilling->Through()
                ? QCoreApplication::translate("TGenerationRec", "kein Bohrer lang genug, um durch die Platte zu bohren")
                : QCoreApplication::translate("TGenerationRec", "kein Bohrer lang genug für die Tiefe %1 mm")
                      .arg(MessageNumber(drilling->Depth().Value()));
    return QString();
}

// Which item a message is about: its caption and, when that is only its kind's (every
// drilling reads "Bohrung"), where it lies. A reason that names its own place (the
// mirrored copy of a drilling lies elsewhere than the item) needs no second one.
QString ItemMessageName(TItemBase &Item, const QString &Reason)
{
    const QString caption = ItemShownCaption(Item);
    static const QRegularExpression placed(QStringLiteral("\\bX -?[0-9]"));
    if (!Item.Info().trimmed().isEmpty() || Reason.contains(placed))
        return caption;
    // A line or an arc of a contour lies where it starts, a groove where it begins.
    TVektor p = Item.GetAktPosition();
    if (auto *element = dynamic_cast<TItemKonturElement *>(&Item))
        p = element->DoTransformation(element->GetRefPoint(element->PStart()));
    else if (auto *groove = dynamic_cast<TItemNut *>(&Item))
        p = groove->DoTransformation(groove->GetRefPoint(groove->P0()));
    return QCoreApplication::translate("TGenerationRec", "%1 bei X %2, Y %3")
        .arg(caption, MessageNumber(p.x), MessageNumber(p.y));
}
} // namespace

TGenerationRec::TGenerationRec(const std::vector<TItemBase *> &Items, bool AAutoSaveNC)
    : TGenerationRec(Items, AAutoSaveNC, TMachineRegister::CreateAktMachine())
{
}

TGenerationRec::TGenerationRec(
    const std::vector<TItemBase *> &Items, bool AAutoSaveNC, std::unique_ptr<TMachine> AMachine)
    : TGenerationRec(Items, AAutoSaveNC, std::move(AMachine), TFailureFilter())
{
}

TGenerationRec::TGenerationRec(const std::vector<TItemBase *> &Items, bool AAutoSaveNC,
    std::unique_ptr<TMachine> AMachine, const TFailureFilter &Told)
    : FAutoSaveNC(AAutoSaveNC)
    , FMachine(std::move(AMachine))
{
    FNcGen.OnNotifyElement = [this](int ItemId, int SubItemId, int Error) {
        AddNotification(ItemId, SubItemId, Error);
    };
    if (!FMachine)
        return;
    if (!FMachine->HasOwnConfig())
        // The machine configuration installs the loader of the current machine.
        if (const TToolLoaderFactory &factory = ToolLoaderFactory())
            if (const std::unique_ptr<IToolLoader> loader = factory())
                loader->LoadMachineConfig(FMachine->Config());
    VisitItems(Items, Told);
}

TGenerationRec::~TGenerationRec()
{
    FNcGen.OnNotifyElement = nullptr;
}

void TGenerationRec::VisitItems(const std::vector<TItemBase *> &Items, const TFailureFilter &Told)
{
    const int turn = FMachine->Caps().WorkPieceTurnAxis;
    TItemGenerator visitor(&FNcGen, Told);
    for (TItemBase *item : Items) {
        if (!item)
            continue;
        if (auto *board = dynamic_cast<TItemPlatte *>(item))
            if (!TItemGenerator::TakesPart(*board)
                || (board->Panel() && !TItemGenerator::TakesPart(*board->Panel())))
                FBoardInactive = true;
        if (turn != 0)
            item->TurnAround(turn);
        struct TTurnBack {
            TItemBase *Item;
            int Turn;
            ~TTurnBack()
            {
                if (Turn != 0)
                    Item->TurnAround(-Turn);
            }
        } back { item, turn };
        visitor.VisitItem(item);
    }
    FVisitMessages = visitor.Messages();
    FVisitRefused = visitor.Refused();
    FBoardRefused = visitor.BoardRefused();
}

void TGenerationRec::AddNotification(int ItemId, int SubItemId, int Error)
{
    FNotifications.push_back({ ItemId, SubItemId, Error });
}

void TGenerationRec::SetFileName(const QString &Value)
{
    FFileName = Value;
    const QString title = Value.trimmed().isEmpty() ? QString() : QFileInfo(Value.trimmed()).completeBaseName();
    FNcGen.WorkPiece().SetName(title);
}

void TGenerationRec::Generate()
{
    FNcCode.clear();
    FPodCode.clear();
    FNcFileName.clear();
    QElapsedTimer watch;
    watch.start();
    if (!FMachine) {
        FFailure = QCoreApplication::translate("TGenerationRec",
            "Keine Maschine mit registriertem Postprozessor gewählt: kein NC-Programm erzeugt");
    } else {
        if (!FTargetPath.isEmpty())
            FMachine->SetNcPath(FTargetPath);
        FMachine->SetConPos(FConPos);
        // Named first: the name tells the writer whether it writes a sub program.
        const QString ncName = FMachine->MakeNCName(FFileName);
        const bool made = FNcGen.MakeNc(*FMachine);
        if (!Terminated())
            ReportLooseElements();
        if (made && !Terminated()) {
            FNcFileName = ncName;
            FNcCode = FMachine->Text();
            FPodCode = FMachine->SaugerPosList();
        } else if (!Terminated()) {
            FFailure = FNcGen.WorkPiece().WPDataCount() > 0
                ? QCoreApplication::translate("TGenerationRec", "NC-Programm unvollständig: Erzeugung abgebrochen")
                // The board's own report says which size of its panel.
                : FBoardRefused == teEvaluation ? QCoreApplication::translate("TGenerationRec",
                    "Die Platte hat einen Wert, der nicht ausgewertet werden kann: kein NC-Programm erzeugt")
                : FBoardRefused != teNone ? QCoreApplication::translate("TGenerationRec",
                    "Die Platte hat ein Maß, das nicht gefertigt werden kann: kein NC-Programm erzeugt")
                : FBoardInactive
                ? QCoreApplication::translate("TGenerationRec",
                    "Die Platte ist nicht aktiv (ausgeschaltet oder ihre Bedingung ist falsch): kein NC-Programm erzeugt")
                : QCoreApplication::translate("TGenerationRec", "Keine Platte im Dokument: kein NC-Programm erzeugt");
        }
    }
    FElapsedTime = watch.elapsed();
    if (FAutoSaveNC && Succeeded())
        SaveNcFile();
}

void TGenerationRec::ReportLooseElements()
{
    // Lines and arcs drawn or imported outside a contour start wait in the pool for a
    // contour to take them; what no contour took is not machined. Each item is named
    // once (an ellipse leaves many arcs), and a run of them joined end to end (a curve
    // read as hundreds of lines or arcs) is named by its first with their number: told
    // one by one, three curves gave hundreds of lines.
    std::vector<int> told;
    struct TRun {
        int First;
        int More;
    };
    std::vector<TRun> runs;
    std::optional<TVektor> runEnd;
    for (TRefNode *node : FNcGen.WorkPiece().Pool()) {
        const auto *element = dynamic_cast<const TGeoElement *>(node);
        if (!element || element->ItemId() == 0)
            continue;
        const bool joins = runEnd && Abstand3D(*runEnd, element->P0()) <= 1e-6;
        if (std::find(told.begin(), told.end(), element->ItemId()) != told.end()) {
            if (joins)
                runEnd = element->P1();
            continue;
        }
        told.push_back(element->ItemId());
        if (joins && !runs.empty())
            ++runs.back().More;
        else
            runs.push_back({ element->ItemId(), 0 });
        runEnd = element->P1();
    }
    for (const TRun &run : runs)
        FMachine->ReportSkipped(run.First, 0,
            run.More == 0 ? QCoreApplication::translate(
                "TGenerationRec", "gehört zu keinem Konturanfang: nicht bearbeitet")
                          : QCoreApplication::translate("TGenerationRec",
                              "gehört zu keinem Konturanfang: nicht bearbeitet, ebenso %1 daran "
                              "anschließende Linien und Bögen")
                                .arg(run.More));
    // A contour start that no element meets cuts nothing (it takes no element from
    // elsewhere on the board).
    for (const int id : FNcGen.WorkPiece().EmptyContours())
        if (id != 0)
            FMachine->ReportSkipped(id, 0,
                QCoreApplication::translate("TGenerationRec", "kein Element an ihrem Startpunkt: nicht bearbeitet"));
}

void TGenerationRec::SetJobFailure(const QString &Message)
{
    FFailure = Message;
}

void TGenerationRec::Notify()
{
    if (Terminated())
        return;
    FHasErrors = !FVisitMessages.isEmpty();
    FErrorList.append(FVisitMessages);
    for (const TNotifyRec &rec : FNotifications) {
        if (rec.FItemId == 0)
            continue;
        TItemBase *item = FindItemById(static_cast<quint32>(rec.FItemId));
        if (!item)
            continue;
        if (rec.FError != 0) {
            item->NotifyItem(rec.FSubItemId, rec.FError);
            QString text = item->ItemErrorStr();
            if (text.isEmpty())
                text = ToolErrorText(rec.FError);
            if (const QString detail = ToolErrorDetail(*item, rec.FError); !detail.isEmpty())
                text = QStringLiteral("%1 (%2)").arg(text, detail);
            FErrorList.append(QStringLiteral("%1: %2").arg(ItemMessageName(*item, text), text));
            FHasErrors = true;
        }
        if (OnNotifyItem)
            OnNotifyItem(item);
    }
    const auto tell = [this](const TNcSkippedObject &Skipped) {
        TItemBase *item = Skipped.ItemId != 0 ? FindItemById(static_cast<quint32>(Skipped.ItemId)) : nullptr;
        QString caption = item ? ItemMessageName(*item, Skipped.Reason) : QString();
        if (const QString part = item && Skipped.NamePart ? PartName(*item) : QString(); !part.isEmpty())
            caption = QCoreApplication::translate("TGenerationRec", "Teil %1, %2").arg(part, caption);
        FErrorList.append(item ? QStringLiteral("%1: %2").arg(caption, Skipped.Reason) : Skipped.Reason);
        FHasErrors = true;
        // Left out for what it is (a size, a depth): marked in the drawing as a tool error is.
        if (item && Skipped.Error != 0) {
            item->NotifyItem(Skipped.SubItemId, Skipped.Error);
            if (OnNotifyItem)
                OnNotifyItem(item);
        }
    };
    for (const TNcSkippedObject &refused : FVisitRefused)
        tell(refused);
    if (FMachine)
        for (const TNcSkippedObject &skipped : FMachine->SkippedObjects())
            tell(skipped);
    if (!FFailure.isEmpty()) {
        FErrorList.append(FFailure);
        FHasErrors = true;
    }
    if (OnGenerated)
        OnGenerated(this);
}

void TGenerationRec::SaveNcFile()
{
    if (FNcFileName.isEmpty() || FNcCode.isEmpty())
        return;
    const QFileInfo info(FNcFileName);
    if (!QDir().mkpath(info.absolutePath()))
        throw ENcException(QCoreApplication::translate("TGenerationRec", "Ordner kann nicht angelegt werden: %1")
                               .arg(info.absolutePath()));
    const QString error = SaveFileContent(FNcFileName, EncodeWindows1252(JoinTextLines(FNcCode)));
    if (!error.isEmpty())
        throw ENcException(error);
    if (FMachine)
        FMachine->CopyToNc(FNcFileName);
}

void TGenerationRec::Terminate()
{
    FNcGen.Terminate();
    if (FMachine)
        FMachine->Context().Terminate();
}

// ----- generator ---------------------------------------------------------------------------

namespace
{
bool NcGeneratorSetting()
{
    const TGlbCfgSystem *system = GlbCfgSystem();
    return system ? system->NcGeneratorThreaded() : true;
}

QString NcGeneratorErrorText(std::exception_ptr Error)
{
    try {
        std::rethrow_exception(Error);
    } catch (const Exception &e) {
        return e.Message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QCoreApplication::translate("TNcGenerator", "Unbekannter Fehler bei der NC-Erzeugung");
    }
}
} // namespace

TNcGenerator::TNcGenerator(bool UseThread, QObject *Parent)
    : QObject(Parent)
    , FUseThread(UseThread)
{
    if (FUseThread) {
        FWorkerContext = std::make_unique<QObject>();
        FWorkerContext->moveToThread(&FWorker);
        FWorker.start();
    }
}

TNcGenerator::TNcGenerator(QObject *Parent)
    : TNcGenerator(NcGeneratorSetting(), Parent)
{
}

TNcGenerator::~TNcGenerator()
{
    Terminate();
    for (const auto &rec : FPending)
        rec->Terminate();
    if (FUseThread) {
        FWorker.quit();
        FWorker.wait();
        FWorkerContext.reset();
    }
    // Requests whose completion had not yet arrived are freed with FPending.
}

std::unique_ptr<TGenerationRec> TNcGenerator::CreateGeneratorItem(TItemBase *AItem)
{
    return CreateGeneratorItem(std::vector<TItemBase *> { AItem });
}

std::unique_ptr<TGenerationRec> TNcGenerator::CreateGeneratorItem(const std::vector<TItemBase *> &AItems)
{
    return std::make_unique<TGenerationRec>(AItems, false);
}

void TNcGenerator::StartGeneration(std::unique_ptr<TGenerationRec> Rec)
{
    if (!Rec)
        return;
    if (!FUseThread || Rec->NoThread()) {
        std::exception_ptr error;
        try {
            Rec->Generate();
        } catch (...) {
            error = std::current_exception();
        }
        if (error)
            Rec->SetJobFailure(NcGeneratorErrorText(error));
        Rec->Notify();
        return;
    }
    TGenerationRec *rec = Rec.get();
    FPending.push_back(std::move(Rec));
    ++FGenerating;
    QMetaObject::invokeMethod(
        FWorkerContext.get(),
        [this, rec] {
            std::exception_ptr error;
            try {
                if (!rec->Terminated())
                    rec->Generate();
            } catch (...) {
                error = std::current_exception();
            }
            QMetaObject::invokeMethod(
                this, [this, rec, error] { Complete(rec, error); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void TNcGenerator::Complete(TGenerationRec *Rec, std::exception_ptr Error)
{
    std::unique_ptr<TGenerationRec> owned;
    for (auto it = FPending.begin(); it != FPending.end(); ++it)
        if (it->get() == Rec) {
            owned = std::move(*it);
            FPending.erase(it);
            break;
        }
    --FGenerating;
    if (!owned)
        return;
    if (Error)
        owned->SetJobFailure(NcGeneratorErrorText(Error));
    owned->Notify();
}
