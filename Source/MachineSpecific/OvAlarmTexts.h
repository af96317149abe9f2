#pragma once
// The alarm texts of the control's operator software (by alarm number, from the text
// files that "Mbdde.ini" lists), the "$" references of program messages, readable
// program names and the alarm records' help files.

#include "Platform/Mmc/OvMmcTools.h"

#include <QHash>
#include <QString>

class TAlarmTexts
{
public:
    // Inserted texts are expanded again up to this depth; deeper references stay as
    // they stand (a text that refers to itself would otherwise grow for ever).
    static constexpr int MaxNesting = 16;
    // Bounds of the whole expansion, whatever the nesting: a text with several references
    // to itself would otherwise grow by powers. References beyond MaxSubstitutions stay
    // as they stand; the result ends after MaxLength characters.
    static constexpr int MaxSubstitutions = 256;
    static constexpr int MaxLength = 1024;

    // Reads "Mbdde.ini" [TextFiles]: each value P names the file P + language + ".com"
    // in DhPath/mb.dir, else P + "GR.com"; later numbers replace earlier ones.
    void Load(const QString &LangPrefix, const TMmcFolders &Folders = MmcFolders());
    // One text file's lines (Windows-1252) into the dictionary.
    void LoadFile(const QString &FileName);

    int Count() const { return int(FTexts.size()); }
    // The text stored for Id (the line's first field character, then its quoted text),
    // or Id itself.
    QString AlarmTextForId(const QString &Id) const;
    // The quoted text alone, as the operator reads it (the field character is no part of
    // it), or Id itself.
    QString MessageTextForId(const QString &Id) const;
    // Every "$" and the digits after it replaced by the number's text; the ends trimmed.
    QString ConvertProgramMessage(const QString &Value) const;

private:
    struct TExpansion {
        QString Out;
        int Substitutions = 0;
    };
    void Expand(const QString &Value, int Depth, TExpansion &Result) const;
    QHash<QString, QString> FTexts;
};

// "_N_OVPRGA_MPF" -> "OVPRGA.MPF": the first three characters go, and when more than
// three remain, the fourth from the end becomes ".".
QString ExtractProgramName(const QString &Value);

// The help file of an alarm record made absolute against the control's folder (MMCPath
// for relative names); empty when the result lies outside the control's root, so an
// alarm record can never open an arbitrary file.
QString AlarmHelpFile(const QString &HelpFile, const TMmcFolders &Folders = MmcFolders());
