#pragma once

// The files of nesting: part lists (".xprt") and cut plans (".xpln") as XML, part lists
// exchanged with spreadsheets as CSV, and stock sheets in the rows of the material
// database. Every file is written beside its target and renamed over it. A part program
// named in a file is taken relative to that file's folder; one outside that folder is
// used only when the external-path confirmation allows it.

#include "Nesting/OvCutListTypes.h"

#include <QString>

#include <memory>

// A float as the XML files hold it: at most 6 significant digits, no trailing zeros, no
// zero before the point (".5"), a mantissa and an exponent below 0.01 and from 1e8 on
// ("4E-3").
QString CutXmlFloatText(Extended Value);
// Point or comma; Default for a text that is no number.
Extended CutXmlFloatValue(const QString &Text, Extended Default);

void SaveCutPartListToFile(const TCutPartList &Instance, const QString &FileName);
// Appends the parts of the file; a file without a part list adds nothing.
void LoadCutPartListFromFile(TCutPartList &Target, const QString &FileName);
// Part programs absolute, or relative to the file's folder with UseRelativePathNames.
void SaveCutSolutionToFile(TCutSolution &Instance, const QString &FileName, bool UseRelativePathNames = false);
// Appends the material entries of the file; a file without a solution adds nothing.
void LoadCutSolutionFromFile(TCutSolution &Target, const QString &FileName);

// The general writer's forms: a cut list ("cutlist", one "material" entry per material with
// its parts, or with its groups for a grouped list) and a stock list ("cutstocklist").
// Part programs are written relative to the file's folder.
void SaveCutListToFile(const TCutList &Instance, const QString &FileName);
void SaveCutListGroupedToFile(const TCutListGrouped &Instance, const QString &FileName);
void SaveCutStockListToFile(const TCutStockList &Instance, const QString &FileName);
// Each adds what the file holds to Target; a file without that form adds nothing. A cut
// list's entries are always new entries, also for a name Target already has.
void LoadCutListFromFile(TCutList &Target, const QString &FileName);
void LoadCutListGroupedFromFile(TCutListGrouped &Target, const QString &FileName);
void LoadCutStockListFromFile(TCutStockList &Target, const QString &FileName);

void SaveCutPartListToCsv(const TCutPartList &Instance, const QString &FileName);
// A file of fewer than two lines, or with an empty second line, is an error naming it.
std::unique_ptr<TCutPartList> LoadCutPartListFromCsv(const QString &FileName);
void LoadCutStockListFromCsv(TCutStockList &Target, const QString &FileName);
