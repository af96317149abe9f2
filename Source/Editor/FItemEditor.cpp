#include "Editor/FItemEditor.h"

#include "Editor/OvItemEditorTypes.h"
#include "ItemTypes/OvItemBaseTypes.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFormItemEditor::TFormItemEditor(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormItemEditor"));
    auto *l = new QVBoxLayout(this);
    FContainer = new QWidget(this);
    FContainer->setObjectName(QStringLiteral("pnlContainer"));
    l->addWidget(FContainer, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setToolTip(tr("Änderungen übernehmen"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(tr("Abbruch"), this);
    cancel->setToolTip(tr("Änderungen verwerfen"));
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    l->addLayout(bottom);
    connect(ok, &QPushButton::clicked, this, [this, ok] {
        ok->setFocus(Qt::OtherFocusReason);
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFormItemEditor::SetEditItem(TItemBase *Item)
{
    int w = FContainer->width();
    int h = FContainer->height();
    if (!ItemFormRegistry().CreateItemForm(Item, FContainer, w, h, &FFrame))
        return false;
    if (w > 0 && h > 0)
        resize(w + 20, h + 60);
    setWindowTitle(Item->ItemClassName());
    return true;
}
