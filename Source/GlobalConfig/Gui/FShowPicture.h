#pragma once
// A borderless window that shows a picture centred on the screen, for a given time or
// until a key is pressed (the barcode handler shows the picture of a missing edge).

#include <QDialog>
#include <QTimer>

class QLabel;

class TShowPictureDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TShowPictureDialog(QWidget *parent = nullptr);

    // Stops the timer; nothing more when the file does not exist or holds no picture.
    // Otherwise shows the picture, not modal, centred on the screen; MSeconds above 0
    // closes it again after that many milliseconds. False when nothing is shown.
    bool ShowFile(const QString &AFileName, int MSeconds);
    // Stops the timer and closes a visible window; its position goes back to the default.
    void CancelShow();

    const QTimer &Timer() const { return FTimer; }
    QLabel *Picture() const { return FPicture; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *FPicture;
    QTimer FTimer;
};

// The window of the program, made on first use and kept until the program ends.
TShowPictureDialog *ShowPictureDialog();
