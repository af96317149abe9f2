#pragma once
// The code memo in which the user edits the macro functions text, with the macro
// language's keywords, comments, strings and numbers coloured. The frame neither
// compiles nor saves: its owner hands the lines to the variables context.

#include "Common/Gui/RBaseFrame.h"

#include <QStringList>

class QPlainTextEdit;

class TFrEditFunctions : public TEkFrame
{
    Q_OBJECT
public:
    explicit TFrEditFunctions(QWidget *parent = nullptr);
    ~TFrEditFunctions() override;

    // The memo's lines.
    QStringList Functions() const;
    // Copies the lines into the memo; an empty list clears it.
    void SetFunctions(const QStringList &Value);
    QPlainTextEdit *FldFunctions() const { return FFldFunctions; }

    void VisualStyleChanged() override;

private:
    QPlainTextEdit *FFldFunctions = nullptr;
};
