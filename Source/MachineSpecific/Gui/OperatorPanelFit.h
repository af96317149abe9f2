#pragma once
// Forms on the control's small operator panel fill it: with the panel setting OP15 on, a
// form is made borderless at 0,0 with the panel's size (OP15Width x OP15Height) and a
// status bar named "StatusBar" loses its size grip. The main form, the editor, the
// machine configuration editor and the manual-mode form call it when they are made.

#include "Platform/Mmc/OvMmcTools.h"

class QWidget;

// Nothing when OP15 is off.
void FitOperatorPanelForm(QWidget *Form, const TMmcFolders &Panel = MmcFolders());
