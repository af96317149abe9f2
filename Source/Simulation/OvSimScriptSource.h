#pragma once
// The script a simulator compiler runs, with the place each of its rows was made from:
// a line of the NC program, of a subprogram file or of a definition file, or the frame
// the compiler writes itself. An error of the script is reported at the line the user
// wrote, not at a row of the generated text.

#include <QStringList>

#include <optional>
#include <vector>

struct TScriptErrorInfo;

class TSimScriptSource
{
public:
    struct TPlace {
        QString File; // empty: the NC program itself
        int Line = 0; // 1-based
        QString Text; // the line as written
        bool Translated = false; // an NC line: the script row is its translation
    };

    // Rows the compiler writes itself.
    void AddFrame(const QStringList &Rows);
    // Rows copied line for line from File, its first line first.
    void AddFile(const QString &File, const QStringList &Rows);
    // Rows translated from the NC lines Lines of File (empty: the NC program), row i
    // from line i + 1.
    void AddTranslated(const QString &File, const QStringList &Lines, const QStringList &Rows);
    void Append(const TSimScriptSource &Other);

    const QStringList &Rows() const { return FRows; }
    QString Text() const { return FRows.join(QLatin1Char('\n')); }
    // Where the 1-based script row Row was made; none for the frame and rows outside.
    std::optional<TPlace> Place(int Row) const;

    // The message for an error of the script at the line it came from: "Line N - message
    // "text"" for a line of the NC program, with "FILE: " before it for another file and
    // ", Col C" after the line where the row is the line itself. CallerLine (0: none) is
    // the NC program's block that was running, named for an error in another file.
    // Rows of the frame keep "Error in Row R, Col C: message "text"".
    QString ErrorText(const TScriptErrorInfo &Error, int CallerLine = 0) const;

private:
    struct TOrigin {
        int File = -1; // index into FFiles; -1: the frame
        int Line = 0;
    };
    struct TFile {
        QString Name;
        QStringList Lines;
        bool Translated = false;
    };

    std::vector<TFile> FFiles;
    std::vector<TOrigin> FOrigins;
    QStringList FRows;
};
