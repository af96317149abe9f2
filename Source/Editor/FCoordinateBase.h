#pragma once
// The coordinate dialogs of the snap modes: absolute ("Absolut", X and Y), relative
// ("Relativ", X and Y) and polar ("Polar", length and angle in degrees). Enter in the
// first field moves to the second and Enter there accepts; Esc in the first field
// cancels, Esc in the second only returns to the first. The values entered stay for the
// next time (the construction manager keeps them).

#include <QDialog>

class QLabel;
class QLineEdit;

class TCoordinateBase : public QDialog
{
    Q_OBJECT
public:
    // Kind 0 absolute, 1 relative, 2 polar.
    explicit TCoordinateBase(int Kind, QWidget *Parent = nullptr);

    QLineEdit *Fld1 = nullptr;
    QLineEdit *Fld2 = nullptr;
    QLabel *Lb1 = nullptr;
    QLabel *Lb2 = nullptr;
    QLabel *LbUnit1 = nullptr;
    QLabel *LbUnit2 = nullptr;

    // Shows the texts, runs the dialog and hands back the texts on OK.
    bool GetKoordinaten(QString &Value1, QString &Value2);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
};
