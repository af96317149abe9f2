#pragma once
// The NC state texts of the control's operator software in one language: operating
// mode, stop condition, channel and program state, each a code added to a base number.
// They are read from the text file "HD_" + language + ".txt" in the operator software's
// language folder: one text per line, its number first ("120 \"Automatik\"", quotes
// optional; ";" starts a comment). A code without a text shows as its number.

#include <QHash>
#include <QString>

class TStateTexts
{
public:
    // The texts hold what the operator software's string buffers hold.
    static constexpr int MaxLength = 254;

    // Reads the language's file from Folder; a language that is not plain letters and
    // digits names no file (it comes from the operator software's settings). Answers
    // whether a file was read; without one every code shows as its number.
    bool Load(const QString &Folder, const QString &Language);
    void LoadText(const QString &Text);
    void Clear() { FTexts.clear(); }
    int Count() const { return int(FTexts.size()); }
    const QString &FileName() const { return FFileName; }

    // The text numbered Base + Code, or the code in decimal.
    QString Text(int Base, int Code) const;

private:
    QHash<int, QString> FTexts;
    QString FFileName;
};
