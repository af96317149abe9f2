#pragma once
// The class tables of the MPR model as data: one row per class with its base and its own
// properties. Property tokens are separated by blanks: "Name" is text; "Name:i" integer,
// ":b" Boolean, ":b1" Boolean true after construction, ":f" float, ":L" line list,
// ":I" interface list, ":R" reference, ":R=TClass" owned part created on first read,
// ":T1-20" indexed text and ":N1-16" indexed integer with their index range.

#include <vector>

struct TMprClassSpec
{
    const char *Name;
    const char *Base;       // nullptr: the root TBaseItem itself
    const char *Properties; // own properties in order
    const char *Interface = nullptr; // nullptr: the name with "I" for its first letter
};

// The rows of the base items, the root objects and machining items, the edge-banding
// items and the contour model.
const std::vector<TMprClassSpec> &MprBaseClassSpecs();
const std::vector<TMprClassSpec> &MprItemClassSpecs();
const std::vector<TMprClassSpec> &MprKanteClassSpecs();
const std::vector<TMprClassSpec> &MprContourClassSpecs();
