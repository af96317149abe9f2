#pragma once
// The script texts the manual-mode form brings itself: the unit "FManual" that declares
// the form class TFormManual (built from "FManual.dfm" of the configuration folder), and
// the main script that makes the form and names it "Form1" for docking.

#include <QString>

// The source of the unit "FManual".
const QString &FormManualUnitSource();
// The main script: uses "Forms" and "FManual", creates a TFormManual, calls its
// FormCreate and names it "Form1".
const QString &FormManualMainSource();
// The name the main script gives the script form.
inline QString FormManualRootName()
{
    return QStringLiteral("Form1");
}
