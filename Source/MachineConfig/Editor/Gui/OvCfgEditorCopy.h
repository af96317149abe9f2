#pragma once
// The machine configuration editor on a temporary copy of a configuration folder (the
// ovcfgeditor program): the copy is the user's to write, also where the configuration's
// own files are protected, and it is deleted when the editor ends. So that nothing is
// lost without a word there:
// - the tool fitting is never written into the copy: "Speichern" asks where it goes, as
//   "Speichern unter..." does (starting where the user keeps files, never inside the
//   copy), and a question cancelled saves nothing;
// - leaving the editor while the copy holds changes of its own (the machine, the tools,
//   which only the copy can take) asks first, naming them.

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TFormCfgEditor;
class TGlobalMachine;

class TCfgEditorCopy
{
public:
    // Source: the configuration folder copied; Copy: the copy's folder.
    TCfgEditorCopy(QString Source, QString Copy);

    // Wires Window and its machine as above; both must outlive this object's use.
    void Attach(TFormCfgEditor &Window, TGlobalMachine &Machine);
    // The files of the copy that differ from the source (changed or made there), by name.
    QStringList ChangedOnlyInCopy() const;
    // Where the fitting goes: the save dialog, again while the user picks a file inside
    // the copy (told why); empty when cancelled.
    QString AskFittingFile(QWidget &Window, const QString &Initial) const;

    // The save dialog of the fitting (the chosen file, empty for cancel); by default the
    // program's fitting dialog starting in LastingSaveFolder. Replaceable for tests.
    std::function<QString(QWidget &Window, const QString &StartFile)> SaveDialog;
    // The question before leaving with changes only in the copy (Yes leaves); by default
    // a box of the window. Replaceable for tests.
    std::function<QMessageBox::StandardButton(QWidget &Window, const QString &Text)> AskLeave;
    // Tells why a chosen file is refused; by default a warning box of the window.
    std::function<void(QWidget &Window, const QString &Text)> Warn;

private:
    QString FSource;
    QString FCopy;
};
