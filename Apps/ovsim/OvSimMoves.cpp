/*
 * Replays the module's interpolation list on a copy of its initial state and prints each item's
 * source line, kind, duration and end position. WriteOvSimMoves carries one state through the
 * whole loop, so the items must be taken in list order. The other functions only turn values into
 * text.
 */
#include "OvSimMoves.h"

#include "Simulation/DSimulator.h"
#include "Simulation/OvInterpolations.h"

#include <QTextStream>

namespace
{

QString OvSimKind(const TBaseInterpolation &Item)
{
    // An arc is settled here and so never reaches the FastForward test.
    if (const auto *arc = dynamic_cast<const TCircularInterpolation *>(&Item))
        return arc->Clockwise() ? QStringLiteral("G2") : QStringLiteral("G3");
    if (dynamic_cast<const TGeoInterpolation *>(&Item) != nullptr)
        return Item.EndState().FastForward ? QStringLiteral("G0") : QStringLiteral("G1");
    return QStringLiteral("wait");
}

} // namespace

QString OvSimNumber(Extended Value)
{
    // "-0.000" would tell the reader nothing the "0.000" does not.
    QString text = QString::asprintf("%.3f", double(Value));
    // -0.0004 is formatted as "-0.000" and becomes "0.000"; -0.0006 stays "-0.001".
    return text == QLatin1String("-0.000") ? QStringLiteral("0.000") : text;
}

QString OvSimPosition(const TVektor &Position)
{
    return OvSimNumber(Position.x) + QLatin1Char(' ') + OvSimNumber(Position.y) + QLatin1Char(' ')
        + OvSimNumber(Position.z);
}

int WriteOvSimMoves(TdmSimulator &Module, QTextStream &Out)
{
    const TInterpolationList &list = Module.SimInterpolations();
    // Nothing to replay still gives a total line and does not count as a failure.
    if (list.Empty() || Module.InitialState() == nullptr) {
        Out << "total " << OvSimNumber(0) << "\n";
        return 0;
    }
    // Each interpolation from where the one before ended, with all the time it needs.
    std::unique_ptr<TNckState> state = Module.InitialState()->Clone();
    TEkInterfaceList elements;
    Extended total = 0;
    for (size_t i = 0; i < list.Count(); ++i) {
        TBaseInterpolation &item = list.Item(i);
        Extended budget = 1e12L;
        item.Simulate(*state, budget, elements);
        elements.Clear();
        // A negative time counts as 0, so times of 5, -1 and 3 add up to 8.
        const Extended ms = std::max(item.TimeNeeded(), Extended(0));
        total += ms;
        Out << item.SrcLineNr() << ' ' << OvSimKind(item) << ' ' << OvSimNumber(ms) << ' '
            << OvSimPosition(SimDisplayPosition(*state, state->AsGeoVektor())) << "\n";
    }
    Out << "total " << OvSimNumber(total) << "\n";
    return 0;
}

