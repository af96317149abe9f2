#pragma once
// The job-list file (".ovj"): per edge one line of 6 comma-text fields (edge number,
// part count, 0, mirror X, mirror Y, counter) followed by one line per part of 11 fields
// (edge, part count, part number, document file, board sizes X Y Z, offsets X Y Z, short
// comment). Written as UTF-8 without BOM with CR LF and "." decimals; read with or
// without BOM, any line end.

#include <QString>
#include <QStringList>
#include <functional>

class IZelvDoc;
class TJoblist;

// Comma text: fields joined by ","; a field holding a comma, a quote, a blank or a control
// character is quoted with inner quotes doubled.
QString JoblistCommaText(const QStringList &Fields);
// Splits at commas and at unquoted blanks and control characters; a trailing comma gives
// a last empty field.
QStringList JoblistSplitCommaText(const QString &Line);

class TJoblistFiler
{
public:
    // Nothing when the file does not exist. The file is read line by line, then every
    // document loaded, before the job list changes: a bad line (a part count above
    // cMaxEdgeParts, a size or offset that is no number or outside the bounds of a
    // typed one) or a document that does not load raises EJoblistError naming file and
    // line and leaves the job list as it was; reading stops at the first bad line.
    // A document file changed after the job-list file was written keeps its own sizes
    // and offsets (the stored ones are an older state of it). Answers what the operator
    // is to be told: such documents whose stored values were replaced, and a file that
    // ends before its last edge or in the middle of a line (the edges it does not reach
    // keep what they held). A document file many parts name is read once, each part
    // getting a copy of that reading; a list whose parts together expand to more than
    // cMaxJoblistItems items is refused at the line of the part beyond.
    QStringList LoadFromFile(TJoblist &Joblist, const QString &FileName);
    // Written beside and renamed over; raises EJoblistError naming the file on failure.
    // A document Outdated names (its file has changed since the copy was placed) is
    // written without sizes and offsets, so that reading takes its file's.
    void SaveToFile(TJoblist &Joblist, const QString &FileName,
        const std::function<bool(const IZelvDoc &Doc)> &Outdated = {});
};
