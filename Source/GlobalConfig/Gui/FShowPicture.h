#pragma once
// A borderless window that shows a picture for a given time, or until it is clicked (or
// a key is pressed in it). The barcode handler shows the picture of a missing edge: it
// arrives with a scan, by itself, so it never takes the keyboard (what the operator
// types goes on where it went) and belongs to the window it stands over.

#include <QDialog>
#include <QTimer>

class QLabel;

class TShowPictureDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TShowPictureDialog(QWidget *parent = nullptr);

    // Stops the timer; nothing more when the file does not exist or holds no picture.
    // Otherwise shows the picture, not modal: over Owner (it becomes Owner's window and
    // stands in front of it) in the middle of Owner's upper half, where a box centred on
    // Owner leaves it seen; without Owner centred on the screen. MSeconds above 0 closes
    // it again after that many milliseconds. False when nothing is shown.
    bool ShowFile(const QString &AFileName, int MSeconds, QWidget *Owner = nullptr);
    // Stops the timer and closes a visible window; its position goes back to the default.
    void CancelShow();

    const QTimer &Timer() const { return FTimer; }
    QLabel *Picture() const { return FPicture; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLabel *FPicture;
    QTimer FTimer;
};

// The window of the program, made on first use and kept until the program ends.
TShowPictureDialog *ShowPictureDialog();
