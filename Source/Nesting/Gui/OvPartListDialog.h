#pragma once
// The file dialog of the nesting pane: part lists (.xprt), CSV part lists and, to open,
// cut plans (.xpln). A name saved without an extension gets the one of the chosen file
// type, as the document dialogs give it, so that "Küche" is saved as "Küche.xprt" and
// not refused as a file of unknown format.

#include <QString>

#include <memory>

class QFileDialog;
class QWidget;

// The dialog, sized and set up to open (Save false) or to save, in Preset's folder with
// Preset's name chosen, or without a Preset in Folder (the documents folder, where the
// pane's file list starts, not wherever the program was started); the caller runs it.
std::unique_ptr<QFileDialog> MakePartListDialog(
    QWidget *Parent, const QString &Preset, bool Save, const QString &Folder = QString());
