#pragma once
// The step the read-only settings' notice offers a user who may not write the program's
// settings file: the settings as they stand (with what "Anwenden" changed) written as the
// program's own settings file where that user may write it
// (TGlbCfgList::WritableOwnIniFileName), read at the next start.
//
// That folder is an application-data folder, which the next start takes for the
// standard folder layout: the configuration, documents and pictures would be looked up
// below the standard folders, where this installation has nothing (no machine, no
// tables). Every folder the settings resolve now is therefore written as the full path
// it has, and the program keeps this installation's folders; backups go to the user's
// documents folder, which the user may write.

#include <QString>

class TGlbCfgList;
class TGlbCfgPathes;

// Writes the file and answers its name. Raises EIniFileError naming the file when it
// exists already or cannot be written (nothing is written then).
QString MakeOwnSettingsFile(TGlbCfgList &List, const TGlbCfgPathes &Pathes);
