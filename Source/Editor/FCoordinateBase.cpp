/*
 * Runs a small modal dialog with two text fields and hands their contents back as text, without
 * parsing them. The constructor lays out labels and units by Kind, GetKoordinaten drives one run,
 * and the event filter on both fields turns Enter and Esc into moves between them or into the end
 * of that run.
 */
#include "Editor/FCoordinateBase.h"

#include "Common/EkLengUnit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

TCoordinateBase::TCoordinateBase(int Kind, QWidget *Parent)
    : QDialog(Parent, Qt::Tool | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Koordinaten"));
    const bool polar = Kind == 2;
    setWindowTitle(Kind == 0 ? tr("Absolut") : Kind == 1 ? tr("Relativ") : tr("Polar"));
    auto *grid = new QGridLayout(this);
    Lb1 = new QLabel(polar ? tr("Lg:") : QStringLiteral("X:"), this);
    Lb2 = new QLabel(polar ? QStringLiteral("<°:") : QStringLiteral("Y:"), this);
    Fld1 = new QLineEdit(this);
    Fld2 = new QLineEdit(this);
    Fld1->setObjectName(QStringLiteral("Fld1"));
    Fld2->setObjectName(QStringLiteral("Fld2"));
    Fld1->setMaxLength(250);
    Fld2->setMaxLength(250);
    LbUnit1 = new QLabel(LengUnit().Text(), this);
    LbUnit2 = new QLabel(polar ? QStringLiteral("°") : LengUnit().Text(), this);
    grid->addWidget(Lb1, 0, 0);
    grid->addWidget(Fld1, 0, 1);
    grid->addWidget(LbUnit1, 0, 2);
    grid->addWidget(Lb2, 1, 0);
    grid->addWidget(Fld2, 1, 1);
    grid->addWidget(LbUnit2, 1, 2);
    Fld1->installEventFilter(this);
    Fld2->installEventFilter(this);
}

// Value1 and Value2 are both input and output: they prefill the fields and are overwritten only on
// acceptance, so a cancel leaves the caller's strings alone. Spaces at the ends are cut, so " 12 "
// comes back as "12".
bool TCoordinateBase::GetKoordinaten(QString &Value1, QString &Value2)
{
    Fld1->setText(Value1);
    Fld2->setText(Value2);
    Fld1->setFocus();
    Fld1->selectAll();
    if (exec() != QDialog::Accepted)
        return false;
    Value1 = Fld1->text().trimmed();
    Value2 = Fld2->text().trimmed();
    return true;
}

bool TCoordinateBase::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() != QEvent::KeyPress || (Watched != Fld1 && Watched != Fld2))
        return QDialog::eventFilter(Watched, Event);
    const int key = static_cast<QKeyEvent *>(Event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (Watched == Fld1) {
        if (enter) {
            Fld2->setFocus();
            // The key is swallowed here; passed on, it could reach QDialog, which has its own
            // handling of Enter.
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    } else {
        if (enter) {
            Fld1->setFocus();
            accept();
            return true;
        }
        if (key == Qt::Key_Escape) {
            // Handled here because QDialog would take Esc as a cancel.
            Fld1->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}
