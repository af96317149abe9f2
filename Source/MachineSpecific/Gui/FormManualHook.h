#pragma once
// How other screens reach the manual-mode form without knowing its classes: the soft-key
// bars' manual-mode key calls ShowManualForm, the program's loader makes the form with
// CreateManualForm.

#include <memory>

class QAction;
class QWidget;
class TdmAxisData;
class TdmSinumerik;

// The program's manual-mode form while one exists (the form sets and clears it).
QWidget *ManualForm();
void SetManualForm(QWidget *Form);
// Brings the manual-mode form to the front (through the global store when it knows the
// form); false when there is none.
bool ShowManualForm();
// The manual-mode form of the panel variant (OP15: the small operator panel) from the
// configuration's scripts; the caller owns it.
std::unique_ptr<QWidget> CreateManualForm(bool OP15, QWidget *Parent = nullptr);
// The same, its message line, status line, axis positions, alarm list and protocol
// showing the machine state through the data sets the other screens of these modules
// share (none without the module); the form keeps them until it and its frames are gone.
// The tool bar's buttons run the log-in and barcode actions given (disabled without).
std::unique_ptr<QWidget> CreateManualForm(bool OP15, TdmSinumerik *State, TdmAxisData *Axes,
    QWidget *Parent = nullptr, QAction *AccessLevel = nullptr, QAction *Barcode = nullptr);
