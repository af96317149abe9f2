/*
 * Ties a dialog's default suffix to its selected name filter, once at the start and again on each
 * filterSelected signal.
 */
#include "Common/Gui/EkFileDialogSuffix.h"

#include <QFileDialog>

void FollowFileTypeWithSuffix(QFileDialog &Dialog, const QStringList &Suffixes, int Chosen)
{
    // The connection below keeps its own copy of this list, so a filter set later is not found and
    // leaves the suffix unchanged.
    const QStringList filters = Dialog.nameFilters();
    if (Chosen >= 0 && Chosen < filters.size())
        Dialog.selectNameFilter(filters[Chosen]);
    if (Chosen >= 0 && Chosen < Suffixes.size())
        Dialog.setDefaultSuffix(Suffixes[Chosen]);
    QFileDialog *dialog = &Dialog;
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog, filters, Suffixes](const QString &Filter) {
        const int i = int(filters.indexOf(Filter));
        if (i >= 0 && i < Suffixes.size())
            dialog->setDefaultSuffix(Suffixes[i]);
    });
}
