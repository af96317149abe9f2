#include "Editor/RNcCodeViewer.h"

#include "Editor/RNcCodeView.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

TFrNcCodeViewer::TFrNcCodeViewer(QWidget *parent)
    : TFrBaseEditorFrame(parent, 250)
    , FPnlPositions(new QLabel(this))
    , FSplitter(new QSplitter(Qt::Vertical, this))
    , FNcView(new TNcCodeView(FSplitter))
    , FNcErrors(new QPlainTextEdit(FSplitter))
    , FTlbSimulation(new QToolBar(this))
    , FPnlButtons(new QFrame(this)) // a panel, which takes the colour style
    , FFeedOverride(new QSlider(Qt::Horizontal, FPnlButtons))
    , FLbFeedOverride(new QLabel(QStringLiteral("100%"), FPnlButtons))
    , FLbAllTime(new QLabel(tr("Zeit"), FPnlButtons))
{
    setObjectName(QStringLiteral("FrNcCodeViewer"));
    FPnlPositions->setObjectName(QStringLiteral("PnlPositions"));
    FPnlPositions->setFont(FNcView->font());
    FNcView->setObjectName(QStringLiteral("NcView"));
    FNcErrors->setObjectName(QStringLiteral("NcErrors"));
    FNcErrors->setReadOnly(true);
    FSplitter->setObjectName(QStringLiteral("Splitter"));
    FSplitter->setStretchFactor(0, 72);
    FSplitter->setStretchFactor(1, 28);
    FSplitter->setSizes({ 720, 280 });
    FTlbSimulation->setObjectName(QStringLiteral("tlbSimulation"));
    FTlbSimulation->setIconSize(QSize(33, 33));
    FTlbSimulation->setToolButtonStyle(Qt::ToolButtonIconOnly);
    FPnlButtons->setObjectName(QStringLiteral("PnlButtons"));
    FFeedOverride->setObjectName(QStringLiteral("FeedOverride"));
    FFeedOverride->setRange(0, 200);
    FFeedOverride->setPageStep(10);
    FFeedOverride->setTickInterval(10);
    FFeedOverride->setTickPosition(QSlider::TicksBelow);
    FFeedOverride->setValue(100);
    FLbFeedOverride->setObjectName(QStringLiteral("LbFeedOverride"));
    FLbAllTime->setObjectName(QStringLiteral("LbAllTime"));

    ActStop = SimAction("ActStop", tr("Stop"), QStyle::SP_MediaStop, &TFrNcCodeViewer::RunStop);
    ActStart = SimAction("ActStart", tr("Start"), QStyle::SP_MediaPlay, &TFrNcCodeViewer::RunStart);
    ActPause = SimAction("ActPause", tr("Pause"), QStyle::SP_MediaPause, &TFrNcCodeViewer::RunPause);
    ActPause->setCheckable(true);
    ActStepBack = SimAction("ActStepBack", tr("Step Back"), QStyle::SP_ArrowLeft, &TFrNcCodeViewer::RunStepBack);
    ActStep = SimAction("ActStep", tr("Step Forward"), QStyle::SP_ArrowRight, &TFrNcCodeViewer::RunStep);
    ActRewind = SimAction("ActRewind", tr("Rewind To Cursor"), QStyle::SP_MediaSeekBackward, &TFrNcCodeViewer::RunRewind);
    ActFastForward
        = SimAction("ActFastForward", tr("Fast Forward To Cursor"), QStyle::SP_MediaSeekForward, &TFrNcCodeViewer::RunFastForward);

    auto *buttons = new QHBoxLayout(FPnlButtons);
    buttons->setContentsMargins(2, 2, 2, 2);
    buttons->addWidget(FFeedOverride, 1);
    buttons->addWidget(FLbFeedOverride);
    buttons->addWidget(FLbAllTime);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FPnlPositions);
    layout->addWidget(FSplitter, 1);
    layout->addWidget(FTlbSimulation);
    layout->addWidget(FPnlButtons);

    connect(FFeedOverride, &QSlider::valueChanged, this, &TFrNcCodeViewer::FeedOverrideChange);
    FNcView->OnGutterClick = [this](int Index) { GutterClick(Index); };
    VisualStyleChanged();
    SetHasSimulator(false);
    setVisible(false);
}

TFrNcCodeViewer::~TFrNcCodeViewer()
{
    if (FSimulator) {
        FSimulator->RemoveClient(this);
        if (FSimulator->Editor() == this)
            FSimulator->SetEditor(nullptr);
    }
}

QAction *TFrNcCodeViewer::SimAction(
    const char *Name, const QString &Hint, QStyle::StandardPixmap Picture, void (TFrNcCodeViewer::*Run)())
{
    // A picture each, so that all buttons fit the bar of a narrow pane.
    auto *action = new QAction(style()->standardIcon(Picture), QString(), this);
    action->setObjectName(QString::fromLatin1(Name));
    action->setToolTip(Hint);
    action->setIconText(Hint);
    connect(action, &QAction::triggered, this, [this, Run] {
        (this->*Run)();
        UpdateActions();
    });
    FTlbSimulation->addAction(action);
    return action;
}

ISimulator *TFrNcCodeViewer::Simulator()
{
    if (!FSimulator) {
        if (!FNullSimulator)
            FNullSimulator = std::make_shared<TNullSimulator>();
        FSimulator = FNullSimulator.get();
    }
    return FSimulator;
}

void TFrNcCodeViewer::SetSimulator(ISimulator *Value)
{
    if (!Value) {
        if (!FNullSimulator)
            FNullSimulator = std::make_shared<TNullSimulator>();
        Value = FNullSimulator.get();
    }
    if (Value == FSimulator)
        return;
    if (FSimulator) {
        FSimulator->SetVisible(false);
        if (FSimulator->Editor() == this)
            FSimulator->SetEditor(nullptr);
        FSimulator->RemoveClient(this);
    }
    FSimulator = Value;
    FSimulator->AddClient(this);
    FSimulator->SetEditor(this);
    if (Active())
        FSimulator->SetVisible(true);
    SetHasSimulator(FSimulator->Enabled());
    UpdateActions();
}

void TFrNcCodeViewer::SetHasSimulator(bool Value)
{
    if (Value == FHasSimulator)
        return;
    FHasSimulator = Value;
    FPnlPositions->setVisible(Value);
    FPnlButtons->setVisible(Value);
    FTlbSimulation->setVisible(Value);
    if (!Value)
        SetErrorsVisible(false);
}

bool TFrNcCodeViewer::ErrorsVisible() const
{
    return !FNcErrors->isHidden();
}

void TFrNcCodeViewer::SetErrorsVisible(bool Value)
{
    FNcErrors->setVisible(Value);
}

QString TFrNcCodeViewer::NcCode() const
{
    return FNcView->toPlainText();
}

void TFrNcCodeViewer::SetNcCode(const QString &Text)
{
    FNcView->setUpdatesEnabled(false);
    try {
        FLines = Text.split(u'\n');
        for (QString &line : FLines)
            if (line.endsWith(u'\r'))
                line.chop(1);
        if (!FLines.isEmpty() && FLines.constLast().isEmpty())
            FLines.removeLast();
        FNcView->SetActiveLine(-1);
        FNcView->ClearBreakPoints();
        FNcView->setPlainText(FLines.join(u'\n'));
        // A pane opened for a program shows its lines whole; once shown, the width is the
        // user's.
        if (!Active())
            SetLastWidth(std::max(LastWidth(), WidthForLines()));
        Simulator()->Reload();
        SetHasSimulator(Simulator()->Enabled());
    } catch (...) {
        FNcView->setUpdatesEnabled(true);
        throw;
    }
    FNcView->setUpdatesEnabled(true);
    UpdateActions();
}

int TFrNcCodeViewer::WidthForLines() const
{
    const QFontMetrics metrics(FNcView->font());
    int longest = 0;
    for (const QString &line : FLines)
        longest = std::max(longest, metrics.horizontalAdvance(line));
    const int wanted = TNcCodeView::GutterWidth + longest + FNcView->verticalScrollBar()->sizeHint().width()
        + 2 * FNcView->frameWidth() + 2 * int(FNcView->document()->documentMargin()) + metrics.averageCharWidth();
    // In the editor window at most half its width, so that the drawing keeps the other
    // half (a third of a 1280-pixel screen cut a tool change's line in two); a pane on its
    // own at most a third of the screen.
    const QWidget *frame = window();
    const QScreen *screen = this->screen();
    const int most = frame != this ? frame->width() / 2 : screen ? screen->availableGeometry().width() / 3 : 600;
    return std::min(wanted, std::max(most, 250));
}

void TFrNcCodeViewer::ClearNcCode()
{
    FLines.clear();
    FNcView->SetActiveLine(-1);
    FNcView->ClearBreakPoints();
    FNcView->clear();
    UpdateActions();
}

int TFrNcCodeViewer::SelectedLine() const
{
    return FNcView->ActiveLine() + 1;
}

int TFrNcCodeViewer::CurrentLine() const
{
    return FNcView->textCursor().blockNumber() + 1;
}

void TFrNcCodeViewer::SetSelectedLine(int LineNr)
{
    if (LineNr == SelectedLine())
        return;
    FNcView->SetActiveLine(LineNr - 1);
    UpdateActions();
}

void TFrNcCodeViewer::HandleErrors(ISimulator *Simulator, const QStringList *Errors, bool &Handled)
{
    Q_UNUSED(Simulator);
    if (Errors) {
        FNcErrors->setPlainText(Errors->join(u'\n'));
        SetErrorsVisible(!Errors->isEmpty());
    } else {
        FNcErrors->clear();
        SetErrorsVisible(false);
    }
    Handled = true;
}

void TFrNcCodeViewer::Notify(ISimulator *Simulator)
{
    if (!Simulator)
        return;
    FPnlPositions->setText(QString::asprintf("X:%8.2f Y:%8.2f Z:%7.2f",
        double(Simulator->AktPosX()), double(Simulator->AktPosY()), double(Simulator->AktPosZ())));
    FPnlPositions->repaint();
    FLbAllTime->setText(QString::number(double(Simulator->RunTime()), 'f', 2) + tr(" Sec"));
    FLbAllTime->repaint();
    UpdateActions();
}

void TFrNcCodeViewer::FeedOverrideChange()
{
    Simulator()->SetTimeFactor(Extended(FFeedOverride->value()) * 0.01L);
    FLbFeedOverride->setText(QString::number(FFeedOverride->value()) + u'%');
}

void TFrNcCodeViewer::GutterClick(int Index)
{
    const bool set = FNcView->ToggleBreakPoint(Index);
    Simulator()->SetBreakPoint(Index + 1, set);
}

void TFrNcCodeViewer::DoActivate()
{
    Simulator()->SetVisible(true);
    FeedOverrideChange();
}

void TFrNcCodeViewer::DoDeactivate()
{
    Simulator()->SetVisible(false);
}

void TFrNcCodeViewer::UpdateActions()
{
    ISimulator *sim = Simulator();
    const bool ready = sim->Ready();
    const bool paused = sim->Stopped();
    // "Not moving or paused": idle, or held by the pause.
    const bool idle = !sim->Moving() || paused;
    const int selected = SelectedLine();
    const int count = int(FLines.size());
    ActStop->setEnabled(ready);
    ActStart->setEnabled(ready && idle);
    ActPause->setEnabled(ready);
    ActPause->setChecked(paused);
    ActStepBack->setEnabled(ready && paused && selected > 0);
    ActStep->setEnabled(ready && paused && selected < count);
    ActRewind->setEnabled(ready && idle && selected > 0);
    ActFastForward->setEnabled(ready && idle && selected < count);
}

void TFrNcCodeViewer::RunStop()
{
    SetSelectedLine(0);
    if (Simulator()->Moving())
        Simulator()->Stop();
    else
        Simulator()->Clear();
}

void TFrNcCodeViewer::RunStart()
{
    if (Simulator()->Stopped()) {
        Simulator()->SetStopped(false);
        return;
    }
    Simulator()->Clear();
    Simulator()->Start();
}

void TFrNcCodeViewer::RunPause()
{
    Simulator()->SetStopped(!Simulator()->Stopped());
}

void TFrNcCodeViewer::RunStepBack()
{
    Simulator()->StepBack();
}

void TFrNcCodeViewer::RunStep()
{
    Simulator()->StepForward();
}

void TFrNcCodeViewer::RunRewind()
{
    Simulator()->Rewind(CurrentLine());
}

void TFrNcCodeViewer::RunFastForward()
{
    Simulator()->FastForward(CurrentLine());
}

void TFrNcCodeViewer::VisualStyleChanged()
{
    // The code views keep their fixed-pitch font; the colours are the style's.
    for (QWidget *part : std::initializer_list<QWidget *> {
             FPnlPositions, FPnlButtons, FTlbSimulation, FSplitter, FNcView, FNcErrors })
        AdjustVisualStyle(part);
    for (QAction *action : FTlbSimulation->actions())
        if (QWidget *button = FTlbSimulation->widgetForAction(action))
            AdjustVisualStyle(button);
}
