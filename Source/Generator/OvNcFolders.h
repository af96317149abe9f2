#pragma once
// The folders an NC machine resolves its file names against.

#include <QString>

struct TNcFolders {
    // Options files named without a folder are looked up here.
    QString ConfDir;
    // NC folders named relatively lie below this one.
    QString CommonBaseDir;
    // Programs without an NC folder are written here: a folder of this user only.
    QString TempDir;
};

// The folders of the path settings; without global settings the configuration and
// base folders are empty and the temporary folder is the user's private runtime folder.
TNcFolders CurrentNcFolders();
