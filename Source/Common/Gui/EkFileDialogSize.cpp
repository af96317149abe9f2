#include "Common/Gui/EkFileDialogSize.h"

#include "Common/Gui/EkFileDialogTexts.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QTreeView>
#include <algorithm>

void SizeFileDialog(QFileDialog &Dialog)
{
    TFileDialogTexts::Install(Dialog);
    QSize size(960, 600);
    const QWidget *parent = Dialog.parentWidget();
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QSize free = screen->availableGeometry().size();
        size = size.boundedTo(QSize(free.width() * 9 / 10, free.height() * 9 / 10));
    }
    Dialog.resize(size.expandedTo(Dialog.minimumSizeHint()));
    // The detail view's columns share the width by what they show: Qt's defaults cut
    // the names and leave the type and the date clipped.
    if (auto *view = Dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = view->header();
        const QFontMetrics metrics = view->fontMetrics();
        const int pad = 3 * metrics.averageCharWidth();
        const int sizeColumn = std::max(metrics.horizontalAdvance(TFileDialogTexts::SizeText(1023)),
                                   metrics.horizontalAdvance(TFileDialogTexts::SizeText(1023 * 1024 + 1000))) + pad;
        // As the model writes a date ("17 Dec 2026 01:02:43" in the C locale).
        const QString longestDate = QLocale::system().toString(
            QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59)), QLocale::ShortFormat);
        const int dateColumn = std::max(metrics.horizontalAdvance(longestDate),
                                   metrics.horizontalAdvance(QStringLiteral("31.12.2099 23:59:59"))) + 2 * pad;
        // The longest of the program's names in the language in force, and room for a
        // file of another kind.
        int typeColumn = metrics.horizontalAdvance(TFileTypeNames::OfSuffix(QStringLiteral("OvGUD")));
        for (const QString &name : TFileTypeNames::Names())
            typeColumn = std::max(typeColumn, metrics.horizontalAdvance(name));
        typeColumn += pad;
        const int room = Dialog.width() * 3 / 4; // the list beside the side bar
        if (header->count() >= 4) {
            header->resizeSection(1, sizeColumn);
            header->resizeSection(2, typeColumn);
            header->resizeSection(3, dateColumn);
            header->resizeSection(0, std::max(room - sizeColumn - typeColumn - dateColumn, 16 * metrics.averageCharWidth()));
        }
    }
}
