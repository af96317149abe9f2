#pragma once
// Whether the job list's parts lie on their tables: a zero point moved off its table (a
// typing error in the machine data) would put its parts where no table is, and the
// drawing would show nothing of them. The operator is told each such zero point and part.

#include <QStringList>

class IMachine;
class TJoblist;

// One sentence per zero point of the job list that lies outside its table's range, and
// per placed part whose board leaves its table; empty when all lie on their tables.
QStringList JoblistOffTables(const TJoblist &Joblist, IMachine *Machine);
