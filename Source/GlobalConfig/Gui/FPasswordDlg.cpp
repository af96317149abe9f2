#include "GlobalConfig/Gui/FPasswordDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

TPasswordDlg::TPasswordDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PasswordDlg"));
    setWindowTitle(tr("Paßwort-Dialog"));
    FLabel = new QLabel(tr("Paßwort eingeben:"), this);
    FPassword = new QLineEdit(this);
    FPassword->setObjectName(QStringLiteral("Password"));
    FPassword->setEchoMode(QLineEdit::Password);
    // Every character shows as "*", whatever the style's own mask character is.
    FPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    // Wide enough for the window manager to show the whole title (with the program's
    // name it adds), not an ellipsis.
    FPassword->setMinimumWidth(fontMetrics().averageCharWidth() * 60);
    FLabel->setBuddy(FPassword);
    FOK = new QPushButton(tr("OK"), this);
    FOK->setDefault(true);
    FCancel = new QPushButton(tr("Abbrechen"), this);
    connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FOK);
    buttons->addWidget(FCancel);
    auto *layout = new QGridLayout(this);
    layout->addWidget(FLabel, 0, 0);
    layout->addWidget(FPassword, 1, 0);
    layout->addLayout(buttons, 2, 0);
    setFixedSize(sizeHint());
}

QString TPasswordDlg::TakePassword()
{
    const QString Result = FPassword->text();
    FPassword->clear();
    return Result;
}

std::optional<QString> QueryPassword(QWidget *Parent)
{
    const auto Dialog = std::make_unique<TPasswordDlg>(Parent);
    if (Dialog->exec() != QDialog::Accepted) {
        Dialog->TakePassword();
        return std::nullopt;
    }
    return Dialog->TakePassword();
}
