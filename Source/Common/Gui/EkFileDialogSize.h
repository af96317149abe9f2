#pragma once
// The size the program's own file dialogs open at. Qt's dialog opens at its size hint,
// about 620 x 410 pixels, which cuts a documents folder's path in the "Suchen in" box and
// shows a few rows of files: every file dialog of the program is sized here instead.

class QFileDialog;

// Gives the dialog room for a long folder path and the file list: 960 x 600 pixels, or
// nine tenths of its screen's free area where that is smaller, never below what its
// controls need. Its file list names the types and sizes of the files in the program's
// language (TFileDialogTexts), in columns wide enough for them.
void SizeFileDialog(QFileDialog &Dialog);
