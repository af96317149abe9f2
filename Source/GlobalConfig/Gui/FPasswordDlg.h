#pragma once
// The password prompt of the control's access level: a masked edit, OK and Abbrechen.
// The typed text goes to the caller only; it is never logged or stored, and the edit is
// emptied as soon as the text has been taken.

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class TPasswordDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TPasswordDlg(QWidget *parent = nullptr);

    QLineEdit *Password() const { return FPassword; }
    QPushButton *OKBtn() const { return FOK; }
    QPushButton *CancelBtn() const { return FCancel; }
    // The typed text, taken out of the edit (the edit is empty afterwards).
    QString TakePassword();

private:
    QLabel *FLabel;
    QLineEdit *FPassword;
    QPushButton *FOK;
    QPushButton *FCancel;
};

// Shows the prompt modally: the typed text after OK, nothing after cancel. (The prompt
// used to answer "*" for a cancel, so a typed "*" could not be told from one.)
std::optional<QString> QueryPassword(QWidget *Parent = nullptr);
