#include "Joblist/Gui/OvOperatorMessages.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

TOperatorMessages::TOperatorMessages(QObject *Parent)
    : QObject(Parent)
{
}

TOperatorMessages::~TOperatorMessages()
{
    delete FBox.data();
}

void TOperatorMessages::Show(const QString &Text)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(Text));
    if (!FBox) {
        FLines.clear();
        // Over the window the operator works in; a box of its own without one.
        FBox = new QMessageBox(QMessageBox::Warning, QApplication::applicationDisplayName(), QString(),
                               QMessageBox::Ok, QApplication::activeWindow());
        FBox->setObjectName(QStringLiteral("OperatorMessages"));
        FBox->setAttribute(Qt::WA_DeleteOnClose);
        FBox->setWindowModality(Qt::NonModal);
    }
    FLines.append(Text);
    while (FLines.size() > MaxLines)
        FLines.removeFirst();
    FBox->setText(FLines.join(QLatin1Char('\n')));
    FBox->show();
    FBox->raise();
}
