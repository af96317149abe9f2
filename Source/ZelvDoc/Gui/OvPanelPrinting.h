#pragma once
// Prints one workpiece: a title line, the workpiece in the oblique view scaled to the
// page, and optionally text lines (the NC code) continued over as many pages as they
// need. The item colours are switched to black print colours for the print and restored
// afterwards, also when printing fails; a print that fails while drawing is aborted.

#include <QString>
#include <QStringList>

#include <functional>

class QPaintDevice;
class QPrinter;
class QWidget;
class TItemPlatte;

// Prints on a printer that is set up already (a PDF file in tests). Lines may be null.
void PrintPlatte(QPrinter &Printer, const QString &Title, TItemPlatte &Platte, const QStringList *Lines);
// The same onto any paint device (an image in tests); NewPage starts the next page.
// When drawing fails, Abort runs while the device is still being painted (a printer
// drops the job then instead of sending the partial page), and the error is passed on.
void PaintPlatte(QPaintDevice &Device, const std::function<void()> &NewPage, const QString &Title,
    TItemPlatte &Platte, const QStringList *Lines, const std::function<void()> &Abort = {});
// Asks for the printer first, in a dialog over Printer, whose choices are kept for the
// next print; nothing is printed when the dialog is cancelled.
void PrintPlatteWithDialog(QWidget *Parent, QPrinter &Printer, const QString &Title,
    TItemPlatte &Platte, const QStringList *Lines);
