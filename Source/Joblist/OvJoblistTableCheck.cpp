#include "Joblist/OvJoblistTableCheck.h"

#include "ItemTypes/OvItemGroupTypes.h"
#include "Joblist/OvJoblistImpl.h"
#include "MachineConfig/Types/OvCfgMachineTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

namespace
{
// Rounding of the machine data is no reason to warn.
constexpr double cOffTableTolerance = 0.01;

QString OffTableNumber(double Value)
{
    return QLocale::c().toString(Value, 'f', 1);
}

bool OffTableInside(double Value, double Low, double High)
{
    return Value >= std::min(Low, High) - cOffTableTolerance && Value <= std::max(Low, High) + cOffTableTolerance;
}
} // namespace

QStringList JoblistOffTables(const TJoblist &Joblist, IMachine *Machine)
{
    QStringList found;
    if (!Machine)
        return found;
    for (int i = 1; i <= Joblist.GetEdgeCount(); ++i) {
        const std::shared_ptr<IEdge> edge = Joblist.GetEdge(i);
        if (!edge || edge->TableIndex() < 1 || edge->TableIndex() > Machine->GetTableCount())
            continue;
        IMachineTable *table = Machine->GetTable(edge->TableIndex() - 1);
        if (!table)
            continue;
        const TVektor low = table->GetMinPos();
        const TVektor high = table->GetMaxPos();
        // A table without a stated range says nothing about where its parts lie.
        if (low.x == high.x || low.y == high.y)
            continue;
        const QString range = QCoreApplication::translate("Joblist", "Tisch %1 reicht von X %2 bis %3, Y %4 bis %5")
                                  .arg(edge->TableIndex())
                                  .arg(OffTableNumber(double(low.x)), OffTableNumber(double(high.x)),
                                      OffTableNumber(double(low.y)), OffTableNumber(double(high.y)));
        const TVektor at = edge->Position();
        if (!OffTableInside(double(at.x), double(low.x), double(high.x))
            || !OffTableInside(double(at.y), double(low.y), double(high.y))) {
            found << QCoreApplication::translate("Joblist", "\"%1\" liegt außerhalb seines Tisches (X %2, "
                                                            "Y %3; %4)")
                         .arg(edge->Name(), OffTableNumber(double(at.x)), OffTableNumber(double(at.y)), range);
        }
        for (int k = 1; k <= edge->PartCount(); ++k) {
            const std::shared_ptr<IZelvDoc> doc = edge->GetPart(k);
            const TItemPanel *panel = doc ? doc->ItemPanel() : nullptr;
            if (!panel)
                continue;
            const TFRect r = edge->MakeRect(panel->OX(), panel->OY(), panel->DX(), panel->DY());
            const bool on = OffTableInside(double(r.P1.x), double(low.x), double(high.x))
                && OffTableInside(double(r.P2.x), double(low.x), double(high.x))
                && OffTableInside(double(r.P1.y), double(low.y), double(high.y))
                && OffTableInside(double(r.P2.y), double(low.y), double(high.y));
            if (!on)
                found << QCoreApplication::translate("Joblist", "Das Teil %1 auf \"%2\" liegt nicht auf dem "
                                                                "Tisch (X %3 bis %4, Y %5 bis %6; %7)")
                             .arg(QFileInfo(doc->AktFileName()).fileName(), edge->Name(),
                                 OffTableNumber(double(std::min(r.P1.x, r.P2.x))),
                                 OffTableNumber(double(std::max(r.P1.x, r.P2.x))),
                                 OffTableNumber(double(std::min(r.P1.y, r.P2.y))),
                                 OffTableNumber(double(std::max(r.P1.y, r.P2.y))), range);
        }
    }
    return found;
}
