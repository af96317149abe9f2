#pragma once
// The base of every frame: it restyles itself when the visual style changes and never
// takes the focus as a tab stop of its own.

#include "Common/EkVisualStyle.h"

#include <QWidget>

class TEkFrame : public QWidget, public virtual INotifyVisualStyle
{
    Q_OBJECT
public:
    // Registers with the visual-style page (when there is one). A descendant restyles
    // itself at the end of its own constructor (a base constructor cannot reach it).
    explicit TEkFrame(QWidget *parent = nullptr);
    ~TEkFrame() override;

    // Restyles the frame; empty in the base.
    void VisualStyleChanged() override { }

protected:
    bool event(QEvent *event) override;
};
