#pragma once
// The dialog that edits one item outside the editor window (item defaults of the
// palette): the item's property frame above OK and Abbruch; the caller shows it modally.

#include <QDialog>

class TItemBase;

class TFormItemEditor : public QDialog
{
    Q_OBJECT
public:
    explicit TFormItemEditor(QWidget *parent = nullptr);
    // Puts the item's frame in; false when the item has none.
    bool SetEditItem(TItemBase *Item);
    QWidget *Container() const { return FContainer; }
    QWidget *Frame() const { return FFrame; }

private:
    QWidget *FContainer;
    QWidget *FFrame = nullptr;
};
