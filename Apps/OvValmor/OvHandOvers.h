#pragma once
// The hand-overs of later starts as the main program takes them. Each text a later start
// sends goes to the editor, which opens its documents (and comes forward when one
// opened). The files that cannot be opened are gathered while the texts that arrived
// together are handed on, and told in one message once the last is: in the operator's
// message box, which neither blocks nor takes the keyboard, for a hand-over arrives by
// itself while the operator types elsewhere (a count in the job list, a scan). Without
// the job list the editor tells them among its own messages.

#include <functional>

class QObject;
class TdmJoblistModule;
class TdmOrvanoEditor;
class TOrvanoEditor;
class TSingleInstance;

// Connects the instance's hand-overs to the editor window Editor gives (null while there
// is none), for as long as Context lives.
void ConnectHandOvers(TSingleInstance &Instance, QObject &Context, std::function<TOrvanoEditor *()> Editor);

// The failures of hand-overs the editor gathers are told in the job list's message box.
void TellHandOverFailures(TdmOrvanoEditor &Editor, TdmJoblistModule &Joblist);
