#pragma once
// The NC sub program of a workpiece document generated with the selected machine
// description and its post-processor, as the program generates it. The ovgen tool writes
// it; tests that compare the programs of documents generate them in process.

#include "Common/EkCommon.h"

#include <QStringList>
#include <vector>

class TItemBase;

// Makes the selected machine description of the open application settings (or the one
// named, when Machine is not empty) the one to generate for, and reads the settings the
// generation takes from them; the settings are never written back. Raises an Exception
// naming the settings file when there is no such description or its post-processor is not
// registered.
void SelectOvGenMachine(const QString &Machine);

struct TOvGenResult {
    bool Succeeded = false;
    // Why the generation stopped, when it did.
    QString Failure;
    // The values that could not be evaluated, then the item errors, one a line.
    QStringList Messages;
    // The program's lines, and the name the machine gives the program.
    QStringList Program;
    QString NcFileName;
};

// Generates the program of Item for the program file FileName, with the consoles at the
// X positions Consoles.
TOvGenResult GenerateOvGenProgram(TItemBase &Item, const QString &FileName, const std::vector<Extended> &Consoles);
