/*
 * Turns the record of a part's placement into flags and job-list text, and replays it on a fresh
 * document. Fixed follows the sizes through the turns, TurnsText writes its six flags with the
 * codes, and ReadTurnsText takes them back. ApplyPartPlacement works in the order sizes, turns,
 * panel values, because a size given before a turn can belong to another axis after it.
 */
#include "ZelvDoc/OvPartPlacement.h"

#include "ItemTypes/OvItemGroupTypes.h"
#include "ZelvDoc/OvZelvDocTypes.h"

#include <QStringList>
#include <algorithm>
#include <cstdlib>

namespace
{
// A turn about X, Y or Z swaps the two other sizes of the panel; mirrors keep them.
void SwapTurnedSizes(int Code, std::array<bool, 6> &Fixed)
{
    // The sign makes no difference to the axes: 3 and -3 both swap X and Y. Mirror codes such as
    // 11 fall to the default and leave the flags alone.
    switch (std::abs(Code)) {
    case 1: std::swap(Fixed[1], Fixed[2]); break;
    case 2: std::swap(Fixed[2], Fixed[0]); break;
    case 3: std::swap(Fixed[0], Fixed[1]); break;
    default: break;
    }
}

constexpr int cKnownTurns[] = { 1, 2, 3, 11, 12, 13, 21, 22, 23 };
} // namespace

bool TPartPlacement::Empty() const
{
    const auto none = [](const auto &Values) {
        return std::none_of(Values.begin(), Values.end(), [](const auto &V) { return V.has_value(); });
    };
    return none(Size) && Turns.empty() && none(Panel);
}

// With Size[1] alone set and the turn -3, the flag starts at index 1, the swap moves it to index
// 0, and TurnsText gives P100000;-3.
std::array<bool, 6> TPartPlacement::Fixed() const
{
    std::array<bool, 6> fixed {};
    for (size_t i = 0; i < 3; ++i)
        fixed[i] = Size[i].has_value();
    for (const int code : Turns)
        SwapTurnedSizes(code, fixed);
    // Panel values are stated after the turns, so they join the flags unswapped.
    for (size_t i = 0; i < 6; ++i)
        fixed[i] = fixed[i] || Panel[i].has_value();
    return fixed;
}

QString TPartPlacement::TurnsText() const
{
    QString text = QStringLiteral("P");
    for (const bool f : Fixed())
        text += f ? QLatin1Char('1') : QLatin1Char('0');
    for (const int code : Turns)
        text += QLatin1Char(';') + QString::number(code);
    return text;
}

// Both outputs are assigned after the last check, so a false return leaves the caller's values as
// they were. An empty part fails too: P100000; with nothing behind the semicolon is refused.
bool TPartPlacement::ReadTurnsText(const QString &Text, std::vector<int> &Turns, std::array<bool, 6> &Fixed)
{
    const QStringList parts = Text.trimmed().split(QLatin1Char(';'));
    const QString head = parts.first();
    if (head.size() != 7 || head.at(0) != QLatin1Char('P'))
        return false;
    std::array<bool, 6> fixed {};
    for (int i = 0; i < 6; ++i) {
        const QChar c = head.at(i + 1);
        if (c != QLatin1Char('0') && c != QLatin1Char('1'))
            return false;
        fixed[size_t(i)] = c == QLatin1Char('1');
    }
    // A job list holds a handful of turns; more is not a placement.
    if (parts.size() > 65)
        return false;
    std::vector<int> turns;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        bool ok = false;
        const int code = parts.at(i).toInt(&ok);
        if (!ok || std::find(std::begin(cKnownTurns), std::end(cKnownTurns), std::abs(code)) == std::end(cKnownTurns))
            return false;
        turns.push_back(code);
    }
    Turns = std::move(turns);
    Fixed = fixed;
    return true;
}

void ApplyPartPlacement(IZelvDoc &Doc, const TPartPlacement &Placement)
{
    TItemPlatte *board = Doc.ItemPlatte();
    if (!board || Placement.Empty())
        return;
    Doc.BeginUpdate();
    try {
        if (std::any_of(Placement.Size.begin(), Placement.Size.end(), [](const auto &V) { return V.has_value(); })) {
            const TItemPanel *panel = board->Panel();
            // A size the placement leaves open keeps the present one, or 0 when the board has no
            // panel.
            const double now[3] = { panel ? panel->DX() : 0, panel ? panel->DY() : 0, panel ? panel->DZ() : 0 };
            board->SetSize(Placement.Size[0].value_or(now[0]), Placement.Size[1].value_or(now[1]),
                Placement.Size[2].value_or(now[2]));
        }
        auto *editable = dynamic_cast<IEditableZelvDoc *>(&Doc);
        for (const int code : Placement.Turns)
            if (editable)
                editable->TurnAround(code, false);
            else
                board->TurnAround(code);
        // Read after the turns, so that values the placement leaves open are the turned ones.
        if (TItemPanel *panel = board->Panel()) {
            TVektor dim = panel->Dim().AsVektor();
            TVektor ofs = panel->Ofs().AsVektor();
            Extended *targets[6] = { &dim.x, &dim.y, &dim.z, &ofs.x, &ofs.y, &ofs.z };
            bool any = false;
            for (size_t v = 0; v < 6; ++v)
                if (Placement.Panel[v]) {
                    *targets[v] = *Placement.Panel[v];
                    any = true;
                }
            if (any)
                InUpdate(*board, [&] {
                    InUpdate(*panel, [&] {
                        panel->Dim().SetAsVektor(dim);
                        panel->Ofs().SetAsVektor(ofs);
                    });
                });
        }
    } catch (...) {
        // Closes the bracket on the error path as well; otherwise the document would stay in its
        // updating state.
        Doc.EndUpdate();
        throw;
    }
    Doc.EndUpdate();
}
