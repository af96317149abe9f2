/*
 * Checks TShDropFiles by sending made-up drag and drop events to real widgets, with no mouse or
 * window system drag involved. Each test ties a TShDropFiles to a widget, sends URLs through Drop,
 * and compares the accepted flag with the stored list and the callback count. The widget's
 * acceptDrops flag is checked too, since it follows both the active state and the current target.
 */
#include "Common/Gui/ShDropFiles.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{

// Drags Urls onto Target and drops them at Point; true when someone took the drop.
bool Drop(QWidget &Target, const QList<QUrl> &Urls, QPoint Point = QPoint(10, 20))
{
    // Both events keep only a pointer to this data, so it must outlive the two sendEvent calls.
    QMimeData data;
    data.setUrls(Urls);
    Target.show();
    // A drop reaches only the widget that the drag entered.
    QDragEnterEvent enter(Point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&Target, &enter);
    QDropEvent drop(QPointF(Point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Start from not accepted, so that a true result can come only from a handler.
    drop.setAccepted(false);
    QCoreApplication::sendEvent(&Target, &drop);
    return drop.isAccepted();
}

QList<QUrl> Files(const QStringList &Names)
{
    QList<QUrl> urls;
    for (const QString &name : Names)
        urls.append(QUrl::fromLocalFile(name));
    return urls;
}

} // namespace

TEST(DropFilesTest, ThreeFilesFillTheListAndFireOnce)
{
    QWidget view;
    TShDropFiles drop(&view);
    EXPECT_EQ(drop.DropTarget(), &view);
    EXPECT_TRUE(view.acceptDrops());
    QStringList copy;
    drop.SetTargetStringList(&copy);
    int fired = 0;
    QPoint at;
    drop.SetOnDropFiles([&](TShCustomDropFiles *Sender, QPoint Point) {
        EXPECT_EQ(Sender, &drop);
        ++fired;
        at = Point;
    });

    // A path longer than the old 260-character limit arrives whole.
    const QString deep
        = QStringLiteral("/tmp/") + QString(300, QLatin1Char('d')) + QStringLiteral("/x.dxf");
    QList<QUrl> urls
        = Files({ QStringLiteral("/tmp/a.mpr"), QStringLiteral("/tmp/b c.dxf"), deep });
    // The web link lands between the first two files: four URLs go in, three paths come out, in
    // their order.
    urls.insert(1, QUrl(QStringLiteral("https://example.org/not-a-file.dxf")));
    EXPECT_TRUE(Drop(view, urls, QPoint(7, 9)));
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(at, QPoint(7, 9));
    EXPECT_EQ(drop.Count(), 3);
    EXPECT_EQ(drop.Files(),
        (QStringList { QStringLiteral("/tmp/a.mpr"), QStringLiteral("/tmp/b c.dxf"), deep }));
    EXPECT_EQ(copy, drop.Files());
}

TEST(DropFilesTest, DropsWithoutFilesGoOnAndInactiveTargetsTakeNothing)
{
    QWidget view;
    TShDropFiles drop(&view);
    int fired = 0;
    drop.SetOnDropFiles([&](TShCustomDropFiles *, QPoint) { ++fired; });
    EXPECT_FALSE(Drop(view, { QUrl(QStringLiteral("https://example.org/a.dxf")) }));
    EXPECT_EQ(drop.Count(), 0);

    drop.SetActive(false);
    EXPECT_FALSE(view.acceptDrops());
    EXPECT_FALSE(Drop(view, Files({ QStringLiteral("/tmp/a.mpr") })));
    // Covers both refused drops above, the web link and the inactive target.
    EXPECT_EQ(fired, 0);
    // Callback and target survive the inactive spell; neither is set again.
    drop.SetActive(true);
    EXPECT_TRUE(Drop(view, Files({ QStringLiteral("/tmp/a.mpr") })));
    EXPECT_EQ(fired, 1);
}

TEST(DropFilesTest, TargetChangesAndGoes)
{
    QWidget first;
    // On the heap, so it can be destroyed while drop still targets it.
    auto second = std::make_unique<QWidget>();
    TShDropFiles drop;
    EXPECT_EQ(drop.DropTarget(), nullptr);
    drop.SetDropTarget(&first);
    EXPECT_TRUE(first.acceptDrops());
    drop.SetDropTarget(second.get());
    EXPECT_FALSE(first.acceptDrops());
    EXPECT_TRUE(second->acceptDrops());
    EXPECT_FALSE(Drop(first, Files({ QStringLiteral("/tmp/a.mpr") })));

    // Deleting the widget alone must clear the target, or DropTarget would return a dangling
    // pointer.
    second.reset();
    EXPECT_EQ(drop.DropTarget(), nullptr);
}
