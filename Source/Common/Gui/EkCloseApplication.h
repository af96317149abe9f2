#pragma once
// Ending the program from code as the user would: by closing its main window, which
// asks the window first (a main window may refuse, as the job list does for operators).

class QWidget;

// Closes the main form; nothing without one. Help opened in the desktop's viewer is
// another program's window and stays open. True when the form closed.
bool CloseApplication(QWidget *MainForm);

// From now on closing MainForm ends the program, whichever other windows are open: once
// the main form accepts, every other visible window is asked to close (the editor asks
// about documents not saved), and when one refuses the main form stays open too. The
// watcher lives as long as the form.
void QuitWithMainForm(QWidget *MainForm);
