#pragma once
// The palette file tool: "dump FILE" lists a palette file (".pal" or ".plt") page by
// page and button by button; "convert IN OUT" converts between the two forms, each
// chosen by its extension. The command line program is a thin shell around this.

#include <QStringList>

class QTextStream;

// Exit codes: 0 done, 1 a file that cannot be read or written (named in Err), 2 usage.
int RunPaletteTool(const QStringList &Args, QTextStream &Out, QTextStream &Err);

// A value of the listing: quoted with "\"" and "\\" escaped when it is empty or holds a
// blank, a quote or a backslash; else as it stands.
QString PaletteDumpWord(const QString &Value);
// Always quoted, escaped as above.
QString PaletteDumpQuoted(const QString &Value);
