#pragma once
// The MPR root objects (workpiece, header, coordinate system, variables) and machining
// items, the edge-banding items and the contour model: their class records live in
// tables (MprClassTables.h); these functions register them with the factory in the
// start-up order. Each runs once; later calls do nothing.

// The 57 classes of the root objects and machining items.
void RegisterMprItemClasses();
// The 20 edge-banding classes (with TMprItemCF_Fraesen).
void RegisterMprKanteClasses();
// The 8 contour classes.
void RegisterMprContourClasses();

// The class names each of them registers, in registration order.
const char *const *MprItemClassNames(int &Count);
const char *const *MprKanteClassNames(int &Count);
const char *const *MprContourClassNames(int &Count);

// Every class of the MPR model: the base items, then the three lists above (once).
void RegisterMprModelClasses();
