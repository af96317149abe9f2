#pragma once
// Prints one workpiece: a title line, the workpiece in the oblique view scaled to the
// page, and optionally text lines (the NC code) continued over as many pages as they
// need. The item colours are switched to black print colours for the print and restored
// afterwards, also when printing fails.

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
void PaintPlatte(QPaintDevice &Device, const std::function<void()> &NewPage, const QString &Title,
    TItemPlatte &Platte, const QStringList *Lines);
// Asks for the printer first; nothing is printed when the dialog is cancelled.
void PrintPlatteWithDialog(QWidget *Parent, const QString &Title, TItemPlatte &Platte,
    const QStringList *Lines);
