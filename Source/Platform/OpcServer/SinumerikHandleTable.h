#pragma once
// The transfer handles of the program files object and the name forms of the data
// handler. A handle's state text is "#code#result": 0..100 progress, 100 done,
// negative an error. Handles are the lowest free number from 100; 0 is the clean-up
// delete of a copy. The table is guarded, so a worker thread may read it.

#include <QMutex>
#include <QString>
#include <QStringList>

#include <map>

class THandleTable
{
public:
    static constexpr int FirstHandle = 100;

    // The lowest free number from 100, entered with "#0#".
    int NewHandle();
    void SetState(int handle, const QString &state);
    // Sets the state only when the handle has an entry (a late update of a released
    // handle must not bring it back).
    bool UpdateState(int handle, const QString &state);
    void Remove(int handle);
    QString State(int handle, bool &found) const;
    bool Contains(int handle) const;

    // The code of the state as an integer; -1 for a handle without entry or a code that
    // is no number.
    int Progress(int handle) const;
    // The text after "#code#".
    QString Result(int handle) const;

    // Splits a state text after an optional leading "#" at the next "#".
    static void SplitState(const QString &state, QString &code, QString &result);
    // The lines of a listing result: pieces ended by "#", their words joined as
    // comma-separated text (quoted where a word holds a blank, comma or quote).
    static QStringList ParseList(const QString &result);

private:
    mutable QMutex FMutex;
    std::map<int, QString> FStates;
};

// The data-handler forms of a PC file name (its file name part, upper-cased).
namespace OvDhNames {
struct TDhName {
    QString Folder; // "\EXT.DIR\"
    QString Name;   // NAME
    QString Ext;    // EXT
    QString DhName() const { return Folder + Name + QLatin1Char('.') + Ext; }
};
TDhName Split(const QString &fileName);
QString MakeProperDhFileName(const QString &fileName);
QString MakeProperNcFileName(const QString &fileName);
// A name part that may go into a data-handler command: not empty, no blank or control
// character, not beginning with "-" (an option of the command).
bool IsSafeCommandWord(const QString &word);
} // namespace OvDhNames
