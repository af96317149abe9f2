#pragma once
// Text files of DIN/ISO code (".zlv"), opened and inserted like workpiece documents: the
// file becomes a workpiece holding one ISO-code item with all its lines. An optional
// first line ";#PANEL X<length> Y<width> Z<thickness>" gives the panel size.

#include "ZelvDoc/OvFileFilters.h"

// A size on the panel line that does not read as a number; names the file and the line.
class EDinCodeError : public Exception
{
public:
    using Exception::Exception;
};

class TDinCodeImporter : public TCustomFileFilter, public virtual ISingleImporter
{
public:
    QString GetDescription() const override { return QStringLiteral("DIN-Code"); }
    void GetExtensions(QStringList &List) const override { List.append(QStringLiteral("zlv")); }
    // "zlv" in any letter case; an empty extension is not accepted.
    bool MatchesExt(const QString &Ext) const override;
    // A new workpiece (TItemPlatte); the name is not changed. A missing or unreadable
    // file, a file without any non-blank line and a bad size raise an error naming the
    // file.
    std::unique_ptr<TItemBase> Import(QString &AFileName) override;

    // The same on lines already read; FileName is used in messages.
    static std::unique_ptr<TItemBase> ImportLines(QStringList Lines, const QString &FileName);
};
