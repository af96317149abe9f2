#pragma once
// The edition's job-list main form in the loader's main-form step: the form for the
// small operator panel when the panel setting OP15 is on, else the normal one. It shows
// the loaded modules' machine state, axes, job list and table LEDs, and its menus and
// soft keys run their commands. Replaces the stand-in the edition's registration put
// into the step.

#include <functional>
#include <memory>

class IZelvDoc;
class TdmJoblistModule;
class TdmTableControlModule;

// The job-list modules of the main program (null outside their loader steps).
extern TdmTableControlModule *dmTableControlModule;
extern TdmJoblistModule *dmJoblistModule;

// Opens a document of the job list for editing (set by the program before the main
// form is made; empty: a double click on the job-list drawing does nothing).
extern std::function<void(const std::shared_ptr<IZelvDoc> &)> JoblistEditDocument;

void RegisterJoblistMainForm(bool OP15);

// When the program must end without asking (a termination signal, the end of the desktop
// session): a changed job list is written as "Jobliste-<date>-<time>.ovj" into the
// documents folder, every changed document of the editor as "<name>-<date>-<time>.ldf"
// beside its file (an untitled one into the documents folder), and the log (standard
// error) names each file, or why it could not be written.
void KeepChangedWork();

// The edition's manual-mode form in the loader's manual-form step, from the configuration's
// scripts: the small operator panel's variant when OP15 is on. Replaces the stand-in the
// edition's registration put into the step.
void RegisterManualForm(bool OP15);
