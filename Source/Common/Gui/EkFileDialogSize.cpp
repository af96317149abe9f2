#include "Common/Gui/EkFileDialogSize.h"

#include "Common/Gui/EkFileDialogTexts.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QDateTime>
#include <QEvent>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace
{
// Once, when the detail view is first shown: its name column gets the width the other
// columns leave in the view.
class TFitNameColumn : public QObject
{
public:
    TFitNameColumn(QTreeView &View, int MinName)
        : QObject(&View)
        , FView(View)
        , FMinName(MinName)
    {
        View.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched == &FView && Event->type() == QEvent::Show) {
            FView.removeEventFilter(this);
            // After the layout settled (the scroll bars too).
            QTimer::singleShot(0, this, [this] {
                Fit();
                deleteLater();
            });
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    void Fit()
    {
        QHeaderView *header = FView.header();
        int others = 0;
        for (int i = 1; i < header->count(); ++i)
            others += header->isSectionHidden(i) ? 0 : header->sectionSize(i);
        header->resizeSection(0, std::max(FView.viewport()->width() - others, FMinName));
    }

    QTreeView &FView;
    const int FMinName;
};
} // namespace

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
        const int minName = 16 * metrics.averageCharWidth();
        if (header->count() >= 4) {
            header->resizeSection(1, sizeColumn);
            header->resizeSection(2, typeColumn);
            header->resizeSection(3, dateColumn);
            header->resizeSection(0, std::max(room - sizeColumn - typeColumn - dateColumn, minName));
            // The list's real width is known once it is shown (a dialog may put a preview
            // beside it): the name takes what the other columns leave, so the date is not
            // cut at the right edge.
            new TFitNameColumn(*view, minName);
        }
    }
}
