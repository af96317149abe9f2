#pragma once
// Forms on the control's small operator panel fill it: with the panel setting OP15 on, a
// form is made borderless at 0,0 with the panel's size (OP15Width x OP15Height) and a
// status bar named "StatusBar" loses its size grip. The main form, the editor, the
// machine configuration editor and the manual-mode form call it when they are made.

#include "Platform/Mmc/OvMmcTools.h"

class QWidget;

// Nothing when OP15 is off. The form keeps the panel's size (also one designed with a
// fixed size of its own).
void FitOperatorPanelForm(QWidget *Form, const TMmcFolders &Panel = MmcFolders());
// Makes the fitting the program's form-created hook, which the editor, the machine
// configuration editor and the manual-mode form call when they are made (the main form
// installs it, before the others are made).
void InstallOperatorPanelFitting();
