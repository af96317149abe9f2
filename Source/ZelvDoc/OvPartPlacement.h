#pragma once
// What placing a part gave it beyond its document: board sizes given before any turn (a
// scan's), the turns and mirrors applied (transform codes, in order), and panel sizes and
// offsets set afterwards (typed in the job list, or read from a job-list file). The edge
// the part lies on keeps it, so that every fresh copy of the document (its file saved
// again) is placed the same way; what the placement leaves open follows the file.

#include <QString>
#include <array>
#include <optional>
#include <vector>

class IZelvDoc;

struct TPartPlacement {
    // Board length, width and thickness before the turns.
    std::array<std::optional<double>, 3> Size;
    // Transform codes (turns and mirrors of the whole workpiece), applied in this order.
    std::vector<int> Turns;
    // Panel sizes X, Y, Z and offsets X, Y, Z after the turns.
    std::array<std::optional<double>, 6> Panel;

    bool Empty() const;
    bool operator==(const TPartPlacement &) const = default;
    // Which panel values (sizes X, Y, Z, offsets X, Y, Z, after the turns) the placement
    // fixes: the sizes given before the turns land where the turns put them.
    std::array<bool, 6> Fixed() const;
    // The turns as text for a job-list file: "P" and the fixed panel values as six
    // digits 0/1, then ";" and each transform code ("P100000;-3").
    QString TurnsText() const;
    // Reads TurnsText: Fixed receives the six flags. False for a text of another form.
    static bool ReadTurnsText(const QString &Text, std::vector<int> &Turns, std::array<bool, 6> &Fixed);
};

// Gives a fresh copy of a document what the placement gave the placed part: the sizes
// before the turns, the turns, then the panel values.
void ApplyPartPlacement(IZelvDoc &Doc, const TPartPlacement &Placement);
