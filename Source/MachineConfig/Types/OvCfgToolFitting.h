#pragma once
// The tool fitting: which tool sits in which place and which places are switched off,
// as "place=tool" lines ("/" appended for a disabled place; an enabled empty place
// has no line). It is the content of the ".OvTCF" files and the snapshot of an edit.

#include <QByteArray>
#include <QStringList>

class IInterface;

// Adds the lines of Root's subtree (depth first, parents before children; hidden
// subtrees are skipped) and answers the number of places with a tool. Nothing in the
// configuration changes: a place whose identifier another place already wrote gets a
// line of its own all the same.
int WriteToolFitting(QStringList &Strings, IInterface *Root);

// Fits tools and disables places of Root's subtree as the lines say; a name is found
// without regard to case, the first line of a name winning. Lines naming unknown
// places or tools, or tools a place refuses, change nothing.
void ReadToolFitting(const QStringList &Strings, IInterface *Root);

// Empties and enables every place of Root's subtree.
void ClearToolFitting(IInterface *Root);

// Gives each place of Root's subtree whose identifier an earlier place already has
// (without regard to case) a new identifier, and each magazine whose identifier an
// earlier magazine has (its places are named after it). Run when places are loaded or
// inserted.
void RenewDuplicatePlaceIdentifiers(IInterface *Root);

// The lines of the fitting file FileName from its content Data (Windows-1252 unless it
// has a BOM). Every line is blank or "place=tool": a file with another line (no fitting
// file, or one cut inside a line) or with a control character (zeros, random bytes) is
// refused with an EInOutError naming the file and the line, as a fitting that is read
// would otherwise empty every place without a word.
QStringList ToolFittingLines(const QByteArray &Data, const QString &FileName);
