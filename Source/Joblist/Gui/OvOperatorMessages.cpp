#include "Joblist/Gui/OvOperatorMessages.h"

#include "Joblist/Gui/OvJoblistModules.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace
{
// Room for the frame the window manager puts around the box (title bar and borders),
// which the box's own geometry does not hold before it is mapped.
constexpr int cOperatorBoxFrame = 48;
} // namespace

TOperatorMessages::TOperatorMessages(QObject *Parent)
    : QObject(Parent)
{
}

TOperatorMessages::~TOperatorMessages()
{
    delete FBox.data();
}

QString TOperatorMessages::Line(const TEntry &Entry)
{
    return Entry.Count > 1 ? QStringLiteral("%1 (%2×)").arg(Entry.Text).arg(Entry.Count) : Entry.Text;
}

QStringList TOperatorMessages::Lines() const
{
    QStringList lines;
    for (const TEntry &e : FEntries)
        lines.append(Line(e));
    return lines;
}

void TOperatorMessages::Show(const QString &Text)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(Text));
    MakeBox();
    // The same message again counts; it moves to the end, where the latest stand.
    const auto same = std::find_if(FEntries.begin(), FEntries.end(), [&](const TEntry &E) { return E.Text == Text; });
    TEntry entry { Text, 1 };
    if (same != FEntries.end()) {
        entry.Count = same->Count + 1;
        FEntries.erase(same);
    }
    FEntries.push_back(entry);
    while (FEntries.size() > size_t(MaxLines))
        FEntries.erase(FEntries.begin());
    ShowInFront();
}

void TOperatorMessages::ShowInFront()
{
    FBox->show();
    Fit();
    // In front again, also of windows opened since the last message; the operator's
    // input stays where it is (a count typed into the grid, a scan into its field): the
    // box is shown without taking the keyboard.
    FBox->raise();
    // A window manager puts a window that does not take the focus where it does not
    // disturb (below the active one in its layer) when it maps it: raised again once it
    // is on the screen.
    if (QWindow *window = FBox->windowHandle()) {
        window->installEventFilter(this);
        FRaiseWhenExposed = true;
    }
}

QWidget *TOperatorMessages::MainWindow() const
{
    return Owner ? Owner() : nullptr;
}

QWidget *TOperatorMessages::CurrentOwner(const QWidget *Leaving) const
{
    // A modal window (the machine configuration, the settings) blocks the input of every
    // window that is not its own: while one is open the box belongs to the topmost, so it
    // stands in front of it and its OK answers.
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != FBox && modal != Leaving && modal->isVisible())
        return modal;
    return MainWindow();
}

void TOperatorMessages::Borrow(QWidget *Window)
{
    if (FBorrowed)
        FBorrowed->removeEventFilter(this);
    FBorrowed = Window;
    if (FBorrowed)
        FBorrowed->installEventFilter(this);
}

void TOperatorMessages::Rehome(QWidget *NewOwner)
{
    if (!FBox || FBox->parentWidget() == NewOwner)
        return;
    // The messages move into a box of the new owner, a window of its own. (The same window
    // handed over would be unmapped and mapped again at once: a window manager that
    // forgets a window's state when it unmaps it may do so after the new state was set,
    // and the box would lose its place above the alarm list.)
    QMessageBox *old = FBox;
    old->disconnect(this);
    old->hide();
    old->deleteLater();
    FBox.clear();
    NewBox(NewOwner);
    ShowInFront();
}

bool TOperatorMessages::eventFilter(QObject *Watched, QEvent *Event)
{
    // (The box is reached as a widget here: these events come also while it is being
    // destroyed, when it is no longer a message box.)
    if (FBoxWidget && FRaiseWhenExposed && Event->type() == QEvent::Expose
        && Watched == FBoxWidget->windowHandle() && FBoxWidget->windowHandle()->isExposed()) {
        FRaiseWhenExposed = false;
        FBoxWidget->raise();
    }
    // The modal window the box went to goes: the box, with its messages, goes back to
    // the main window (or the next modal window) before the window takes it along.
    if (Watched == FBorrowed && !FBox.isNull() && Event->type() == QEvent::Hide) {
        const QWidget *leaving = FBorrowed;
        Borrow(nullptr);
        Rehome(CurrentOwner(leaving));
    }
    return QObject::eventFilter(Watched, Event);
}

void TOperatorMessages::MakeBox()
{
    QWidget *owner = CurrentOwner();
    if (FBox) {
        // A box made before the main window existed joins it now, and one made before a
        // modal window opened joins that. (Never just the active window: a file dialog
        // that goes would take the box and its messages with it.)
        Rehome(owner);
        return;
    }
    FEntries.clear();
    NewBox(owner);
}

void TOperatorMessages::NewBox(QWidget *BoxOwner)
{
    FBox = new QMessageBox(QMessageBox::Warning, QApplication::applicationDisplayName(), QString(), QMessageBox::Ok,
                           BoxOwner);
    FBox->setObjectName(QStringLiteral("OperatorMessages"));
    FBox->setAttribute(Qt::WA_DeleteOnClose);
    FBox->setWindowModality(Qt::NonModal);
    // A box that arrives by itself never takes the keyboard: shown in front, it is
    // answered by a click, or by a key once the operator clicked into it.
    FBox->setAttribute(Qt::WA_ShowWithoutActivating);
    // The window manager restacks the windows of the one that gets the keyboard (the main
    // window again after a dialog closed, with its alarm list): the box stays in front.
    FBoxWidget = FBox.data();
    connect(qApp, &QGuiApplication::focusWindowChanged, FBox, [this] {
        if (FBoxWidget && FBoxWidget->isVisible())
            FBoxWidget->raise();
    });
    // Answered, the box is done with: the next message makes a new one (never the closed
    // box that is about to be deleted).
    connect(FBox, &QDialog::finished, this, [this] {
        Borrow(nullptr);
        FBox.clear();
    });
    Borrow(BoxOwner != MainWindow() ? BoxOwner : nullptr);
    // The main window is transient parent; the alarm list stays on top of all windows,
    // and the box must stand in front of it too.
    FBox->setWindowFlag(Qt::WindowStaysOnTopHint);
}

TOperatorMessages *ShowJoblistMessages(TdmJoblistModule &Module)
{
    auto *messages = new TOperatorMessages(&Module);
    messages->Owner = [&Module]() -> QWidget * { return Module.MainForm ? Module.MainForm() : nullptr; };
    QObject::connect(&Module, &TdmJoblistModule::Message, messages, &TOperatorMessages::Show);
    return messages;
}

void TOperatorMessages::Fit()
{
    const QScreen *screen = FBox->screen() ? FBox->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        FBox->setText(Lines().join(QLatin1Char('\n')));
        return;
    }
    const QRect area = screen->availableGeometry();
    const int room = area.height() - cOperatorBoxFrame;
    // The box sizes itself to its text while it is shown: the latest messages go in as
    // long as it fits the screen, the older ones are counted.
    QStringList shown;
    size_t left = 0;
    for (size_t i = FEntries.size(); i-- > 0;) {
        QStringList candidate = shown;
        candidate.prepend(Line(FEntries[i]));
        FBox->setText(candidate.join(QLatin1Char('\n')));
        FBox->adjustSize();
        if (!shown.isEmpty() && FBox->height() > room) {
            left = i + 1;
            break;
        }
        shown = candidate;
    }
    if (left > 0)
        shown.prepend(tr("(%n ältere Meldung(en) ausgelassen)", nullptr, int(left)));
    FBox->setText(shown.join(QLatin1Char('\n')));
    FBox->adjustSize();
    // Inside the screen, the frame too: the OK button stays in reach.
    QRect frame(FBox->pos(), FBox->size() + QSize(0, cOperatorBoxFrame));
    if (frame.bottom() > area.bottom())
        frame.moveBottom(area.bottom());
    if (frame.right() > area.right())
        frame.moveRight(area.right());
    frame.moveTop(std::max(frame.top(), area.top()));
    frame.moveLeft(std::max(frame.left(), area.left()));
    if (frame.topLeft() != FBox->pos())
        FBox->move(frame.topLeft());
}
