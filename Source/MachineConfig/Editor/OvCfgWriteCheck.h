#pragma once
// Whether the configuration's files may be written: a protected configuration folder (a
// read-only mount, a folder without rights) or a file the user keeps by marking it
// read-only makes the editor a viewer, and it says so instead of failing on save.

#include <QString>
#include <QStringList>

// Why Files (full names; empty ones are skipped) cannot all be written: the first file
// that exists and may not be written or is marked read-only, or the first folder of a
// file that may not be written. Empty when all may be written.
QString ConfigurationWriteRefusal(const QStringList &Files);
