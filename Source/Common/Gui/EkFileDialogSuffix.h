#pragma once
// The suffix a file dialog adds to a name typed without one, following the file type the
// user chooses: a name saved under "CSV-Dateien (*.csv)" ends in ".csv", not in the suffix
// of the type the dialog opened with.

#include <QStringList>

class QFileDialog;

// Suffixes[i] belongs to the dialog's i-th name filter (set before). Selects filter
// Chosen and its suffix, where the dialog has them, and from then on gives the dialog the
// suffix of each filter the user selects.
void FollowFileTypeWithSuffix(QFileDialog &Dialog, const QStringList &Suffixes, int Chosen);
