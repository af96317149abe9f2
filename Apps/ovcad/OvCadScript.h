#pragma once
// The script runner of ovcad: one document in the editor's construction core on an
// offscreen 1000 x 800 graphic (top view, fitted), the script's lines replayed on it, and
// after each line the items added, changed and removed and the new construction hint.

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <memory>

class TOvCadSession;

// A script line that cannot be run: exit code 2 with the line.
class EOvCadScriptError
{
public:
    EOvCadScriptError(int ALine, QString AMessage)
        : Line(ALine)
        , Message(std::move(AMessage))
    {
    }
    int Line;
    QString Message;
};

class TOvCadRunner
{
public:
    // Opens the document (an Exception naming the file when it cannot be read).
    explicit TOvCadRunner(const QString &DocumentFile);
    ~TOvCadRunner();
    TOvCadRunner(const TOvCadRunner &) = delete;
    TOvCadRunner &operator=(const TOvCadRunner &) = delete;

    // Runs the lines, printing to Out; EOvCadScriptError for a bad line.
    void Run(const QStringList &Lines, QTextStream &Out);
    // Saves the document (an Exception naming the file on failure).
    void Save(const QString &FileName);

private:
    std::unique_ptr<TOvCadSession> FSession;
};
