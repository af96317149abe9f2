/*
 * Stores the program's lines and replaces the kept errors with each simulator report.
 */
#include "OvSimCodeView.h"

TOvSimCodeView::TOvSimCodeView(QStringList Program)
    : FProgram(std::move(Program))
{
}

void TOvSimCodeView::HandleErrors(ISimulator *, const QStringList *Errors, bool &Handled)
{
    FErrors = Errors != nullptr ? *Errors : QStringList();
    Handled = true;
}
