#include "MachineSpecific/Gui/FormManualValmor.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/Gui/EkImageListLoader.h"
#include "GlobalConfig/Gui/DGlobalStore.h"
#include "GlobalConfig/OvGlbCfgPages.h"
#include "GlobalConfig/OvGlbCfgPathes.h"
#include "MachineSpecific/Gui/AlarmHelp.h"
#include "MachineSpecific/Gui/FormManualHook.h"
#include "MachineSpecific/Gui/FormManualUnit.h"
#include "MachineSpecific/Gui/FormManualWidgets.h"
#include "MachineSpecific/Gui/FrAlarmList.h"
#include "MachineSpecific/Gui/FrAlarmProtocol.h"
#include "MachineSpecific/Gui/FrAxPosition.h"
#include "MachineSpecific/Gui/FrMessage.h"
#include "MachineSpecific/Gui/FrPlcStateSheet.h"
#include "MachineSpecific/Gui/FrSoftkeys.h"
#include "MachineSpecific/Gui/FrSoftkeys8.h"
#include "MachineSpecific/Gui/FrStatus.h"
#include "MachineSpecific/Gui/FrToolBar.h"
#include "MachineSpecific/Gui/InactiveScreenGuard.h"
#include "MachineSpecific/Gui/ScreenDataSets.h"
#include "MachineSpecific/OvSinumerikTypes.h"
#include "MachineSpecific/OvSinumerikTypesLibrary.h"
#include "Platform/Mmc/OvMmcTools.h"
#include "Script/ScriptEngine.h"
#include "Script/ScriptStdLib.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QStringDecoder>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// A script or form file as text: UTF-8 when it is valid UTF-8 (with or without a byte
// order mark), else the single-byte text of older Windows installations.
bool ReadFormManualText(const QString &FileName, QString &Text, QString &Error)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Error = QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    Text = utf8.decode(bytes);
    if (utf8.hasError())
        Text = QString::fromLatin1(bytes);
    if (Text.startsWith(QChar(0xFEFF)))
        Text.remove(0, 1);
    return true;
}

QString FormFileOf(const QString &FormScriptFile)
{
    const QFileInfo info(FormScriptFile);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".dfm"));
}

} // namespace

TFormManualOptions TFormManualOptions::FromConfiguration()
{
    TFormManualOptions options;
    if (const TGlbCfgPathes *pathes = GlbCfgPathes()) {
        options.SoftkeysFile = pathes->FullManualSoftkeysName();
        options.FormScriptFile = pathes->FullManualFormName();
        options.BitmapDir = pathes->FullPrgBmpDir();
    }
    return options;
}

TFormManualValmorCommon::TFormManualValmorCommon(const TFormManualOptions &Options, QWidget *Parent)
    : QWidget(Parent)
    , FOptions(Options)
    // The scripts' texts are translated as those of a form of the program: the form
    // file's and form unit's in the context of the script form's class, the soft-key
    // script's in that of its file, so that a key may be worded apart from the same word
    // on the form.
    , FSoftkeyWidgets(std::make_unique<TFormManualWidgets>(QStringLiteral("Softkeys")))
    , FFormWidgets(std::make_unique<TFormManualWidgets>(QStringLiteral("TFormManual")))
{
    if (!FOptions.Plc)
        FOptions.Plc = &PlcModuleHandler();
    setObjectName(QStringLiteral("FormManualValmor"));
    setWindowTitle(tr("Einrichtbetrieb"));
    setFixedSize(1016, 741);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The top panel: the alarm and message line, the log-in and barcode buttons.
    FPnlTop = new QFrame(this);
    FPnlTop->setObjectName(QStringLiteral("PnlTop"));
    FPnlTop->setFixedHeight(29);
    auto *top = new QHBoxLayout(FPnlTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(1);
    FMessage = new TFrMessage(FPnlTop);
    FMessage->setObjectName(QStringLiteral("FrMessage1"));
    FToolBar = new TFrToolBar(FPnlTop);
    FToolBar->setObjectName(QStringLiteral("FrToolBar1"));
    top->addWidget(FMessage, 1);
    top->addWidget(FToolBar);
    layout->addWidget(FPnlTop);
    FStatus = new TFrStatus(this);
    FStatus->setObjectName(QStringLiteral("FrStatus1"));
    FStatus->setFixedHeight(22);
    FStatus->FitOperatorPanel(FOptions.OP15, FOptions.OP15Width);
    layout->addWidget(FStatus);
    // Five axis positions side by side, the panel hidden until one is configured.
    FAxPos = new QFrame(this);
    FAxPos->setObjectName(QStringLiteral("pnlAxPos1"));
    FAxPos->setFixedHeight(33);
    auto *axes = new QHBoxLayout(FAxPos);
    axes->setContentsMargins(0, 2, 0, 2);
    axes->setSpacing(4);
    for (int slot = 1; slot <= int(FAxisRows.size()); ++slot) {
        FAxisRows[size_t(slot - 1)] = new TFrSingleAxPos(slot, FAxPos);
        axes->addWidget(FAxisRows[size_t(slot - 1)]);
    }
    axes->addStretch();
    FAxPos->hide();
    layout->addWidget(FAxPos);
    // The scripts' errors, shown only when there is one.
    FErrorLine = new QLabel(this);
    FErrorLine->setObjectName(QStringLiteral("ScriptErrorLine"));
    FErrorLine->setStyleSheet(QStringLiteral("color: red"));
    FErrorLine->setContentsMargins(4, 2, 4, 2);
    FErrorLine->hide();
    layout->addWidget(FErrorLine);
    if (TScreenDataSets *sets = FOptions.DataSets) {
        FMessage->SetDataSets(sets->Alarm(), sets->ProgramInfo());
        FStatus->SetDataSet(sets->GeneralState());
        for (TFrSingleAxPos *row : FAxisRows)
            row->SetDataSets(sets);
        connect(sets, &TScreenDataSets::AxesRebound, this, &TFormManualValmorCommon::UpdateAxisPanel);
    }
    if (!FOptions.BitmapDir.isEmpty())
        FMessage->SetBitmapFolder(FOptions.BitmapDir);
    FMessage->OnHelp = [this](const QString &File, const QString &Topic) { ShowAlarmHelpFor(File, Topic); };
    FToolBar->SetActions(FOptions.ActAccessLevel, FOptions.ActBarcode);
    FPanelForm = new QFrame(this);
    FPanelForm->setObjectName(QStringLiteral("PanelForm"));
    auto *panel = new QVBoxLayout(FPanelForm);
    panel->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FPanelForm, 1);

    FFrameHolder = new QWidget(this);
    FFrameHolder->hide();
    FAlarmList = new TFrAlarmList(FFrameHolder);
    FAlarmList->setObjectName(QStringLiteral("AlarmList"));
    FAlarmProtocol = new TFrAlarmProtocol(FFrameHolder);
    FAlarmProtocol->setObjectName(QStringLiteral("AlarmProtocol"));
    FPlcDiag = new TFrPlcStateSheet(FFrameHolder);
    FPlcDiag->setObjectName(QStringLiteral("PlcDiag"));
    FPlcDiag->SetPlc(FOptions.Plc);
    if (FOptions.AlarmDataSet) {
        FAlarmList->SetDataSet(FOptions.AlarmDataSet);
        FAlarmProtocol->SetDataSet(FOptions.AlarmDataSet);
    }
    FAlarmList->OnHelp = [this](const QString &File, const QString &Topic) { ShowAlarmHelpFor(File, Topic); };
    FAlarmProtocol->OnHelp = FAlarmList->OnHelp;

    FSoftkeyImages = new TFormManualImageList(128, 32, this);
    FSoftkeyImages->setObjectName(QStringLiteral("SoftkeyImages"));
    FSoftkeyImagesLoader = new TImageListLoader(this);
    FSoftkeyImagesLoader->setObjectName(QStringLiteral("SoftkeyImagesLoader"));
    FSoftkeyImagesLoader->SetImageList(&FSoftkeyImages->List());
    FSoftkeyActions = new QObject(this);
    FSoftkeyActions->setObjectName(QStringLiteral("SoftkeyActions"));
    FSoftkeyActions->setProperty("ovImages", QVariant::fromValue<QObject *>(FSoftkeyImages));
    for (int i = 1; i <= cSoftkeyCount; ++i) {
        auto *action = new QAction(FSoftkeyActions);
        action->setObjectName(QStringLiteral("ActSoftkey%1").arg(i));
        action->setProperty("ovTag", i);
        if (i == 9) {
            action->setText(QStringLiteral("^"));
            connect(action, &QAction::triggered, this, [this] {
                if (OnShowJoblist)
                    OnShowJoblist();
            });
        } else {
            connect(action, &QAction::triggered, this, [this, i] { SoftkeyExecute(i); });
        }
        FActions.push_back(action);
    }
    OnShowJoblist = [] {
        if (TdmGlobalStore *store = TdmGlobalStore::Instance())
            store->ShowJoblist();
    };
    FUpdateTimer.setInterval(std::max(20, FOptions.UpdateInterval));
    connect(&FUpdateTimer, &QTimer::timeout, this, &TFormManualValmorCommon::UpdateScripts);
    // Behind the job list (or any other screen) its keys switch nothing on the machine.
    new TInactiveScreenGuard(this);
}

TFormManualValmorCommon::~TFormManualValmorCommon()
{
    FUpdateTimer.stop();
    if (ManualForm() == this) {
        SetManualForm(nullptr);
        if (TdmGlobalStore *store = TdmGlobalStore::Instance())
            store->SetManualForm(nullptr);
    }
    SetDiagnosticsConnected(false);
    if (FBar)
        FBar->SetConnected(false);
    // The lent frames go back before the script form goes, so they are not freed with it.
    for (QWidget *frame : { static_cast<QWidget *>(FAlarmList), static_cast<QWidget *>(FAlarmProtocol),
             static_cast<QWidget *>(FPlcDiag) })
        frame->setParent(FFrameHolder);
    delete FScriptForm.data();
    FFormScripter.reset();
    FSoftkeyScripter.reset();
    FFormWidgets->DeleteRoots();
    FSoftkeyWidgets->DeleteRoots();
}

void TFormManualValmorCommon::FormCreate(TFrSoftkeyBase *Bar)
{
    FBar = Bar;
    layout()->addWidget(Bar);
    for (int i = 1; i <= Bar->SoftkeyCount(); ++i)
        Bar->SetSoftkeyAction(i, SoftkeyAction(i));
    CallFormCreatedHook(this);
    FSoftkeyImagesLoader->SetDefaultPath(FOptions.BitmapDir);
    SetManualForm(this);
    if (TdmGlobalStore *store = TdmGlobalStore::Instance())
        store->SetManualForm(this);
    Bar->SetConnected(true);
    RunSoftkeyScript();
    RunFormScript();
}

void TFormManualValmorCommon::AddRecallKey()
{
    if (FRecallKey)
        return;
    FRecallKey = new QToolButton(FPnlTop);
    FRecallKey->setObjectName(QStringLiteral("BtnRecall"));
    FRecallKey->setText(QStringLiteral("^"));
    QFont font = FRecallKey->font();
    font.setPointSize(std::max(1, font.pointSize()) * 2); // as key 9 of the 12-key bar
    font.setBold(true);
    FRecallKey->setFont(font);
    FRecallKey->setFixedSize(48, FPnlTop->height());
    FRecallKey->setToolTip(tr("Zurück zur Jobliste (F9)"));
    connect(FRecallKey, &QToolButton::clicked, this, [this] { SoftkeyAction(9)->trigger(); });
    static_cast<QHBoxLayout *>(FPnlTop->layout())->insertWidget(0, FRecallKey);
}

QWidget *TFormManualValmorCommon::PanelForm() const
{
    return FPanelForm;
}

QAction *TFormManualValmorCommon::SoftkeyAction(int Index) const
{
    return Index >= 1 && Index <= cSoftkeyCount ? FActions[size_t(Index - 1)] : nullptr;
}

QString TFormManualValmorCommon::ErrorText(const QString &FileName, const TScriptErrorInfo &Error) const
{
    const QString file = Error.UnitName.isEmpty() ? FileName : Error.UnitName + QStringLiteral(".pas");
    return QStringLiteral("%1(%2,%3): %4").arg(file).arg(Error.Row).arg(Error.Col).arg(Error.Message);
}

void TFormManualValmorCommon::ShowScriptError(const QString &Message)
{
    FErrors << Message;
    FErrorLine->setText(Message);
    FErrorLine->setToolTip(Message);
    FErrorLine->show();
    qWarning().noquote() << Message;
}

void TFormManualValmorCommon::RunSoftkeyScript()
{
    // Without the script the keys do nothing: they stay empty and disabled (key 9 excepted).
    for (int i = 1; i <= cSoftkeyCount; ++i)
        if (i != 9)
            SoftkeyAction(i)->setEnabled(false);
    const QString fileName = FOptions.SoftkeysFile;
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return;
    QString text, error;
    if (!ReadFormManualText(fileName, text, error)) {
        ShowScriptError(error);
        return;
    }
    const QString shortName = QFileInfo(fileName).fileName();
    FSoftkeyScripter = std::make_unique<TScriptEngine>();
    TScriptEngine &engine = *FSoftkeyScripter;
    TScriptHost &host = engine.Host();
    RegisterStandardLibrary(host);
    RegisterExceptionClass(host);
    RegisterOvSinumerikTypesLibrary(host, *FOptions.Plc);
    FSoftkeyWidgets->Register(host);
    FSoftkeyWidgets->MainScriptName = shortName;
    FSoftkeyWidgets->OnError = [this](const QString &Message) { ShowScriptError(Message); };
    host.AddConstant(QStringLiteral("Plc"),
        TValue::Object(host.FindClassAnywhere(QStringLiteral("TPlcModuleHandler")), FOptions.Plc));
    host.AddConstant(QStringLiteral("SoftkeyImages"), FSoftkeyWidgets->Wrap(FSoftkeyImages, QStringLiteral("TImageList")));
    host.AddFunction(QStringLiteral("AddSoftkeyImage"), 2, 2, [this](const TScriptArgs &Args) {
        return TValue(qint64(AddSoftkeyImage(int(std::clamp<qint64>(Args.Int(0), -1, 1000)), Args.Str(1))));
    });
    for (int i = 1; i <= cSoftkeyCount; ++i)
        FSoftkeyWidgets->Wrap(SoftkeyAction(i), QStringLiteral("TAction"));
    engine.SetStatementLimit(FOptions.StatementLimit);
    engine.SetSource(text);
    if (!engine.Execute()) {
        ShowScriptError(ErrorText(shortName, engine.LastError()));
        return;
    }
    for (const char *routine : { "Initialize", "FKeyClick", "FKeyUpdate" })
        if (!engine.HasRoutine(QLatin1String(routine))) {
            ShowScriptError(QStringLiteral("%1: routine \"%2\" missing").arg(shortName, QLatin1String(routine)));
            return;
        }
    FSoftkeysRunning = true;
    for (int i = 1; i <= cSoftkeyCount; ++i)
        if (i != 9)
            SoftkeyAction(i)->setEnabled(true);
    FSoftkeyImagesLoader->BeginUpdate();
    const bool ok = engine.CallRoutine(QStringLiteral("Initialize"));
    FSoftkeyImagesLoader->EndUpdate();
    // The pictures reached the list only at the end of the bracket.
    for (int i = 1; i <= cSoftkeyCount; ++i) {
        QAction *action = SoftkeyAction(i);
        const QVariant index = action->property("ovImageIndex");
        if (index.isValid() && index.toInt() >= 0 && index.toInt() < FSoftkeyImages->List().Count())
            action->setIcon(QIcon(QPixmap::fromImage(FSoftkeyImages->List().Image(index.toInt()))));
    }
    if (!ok) {
        const TScriptErrorInfo &e = engine.LastError();
        FSoftkeysRunning = e.Kind != TScriptErrorKind::StatementLimit && e.Kind != TScriptErrorKind::MemoryLimit
            && e.Kind != TScriptErrorKind::Halted;
        ShowScriptError(ErrorText(shortName, e));
    }
}

void TFormManualValmorCommon::RunFormScript()
{
    const QString fileName = FOptions.FormScriptFile;
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return; // the central panel stays empty
    const QString formFile = FormFileOf(fileName);
    FFormScripter = std::make_unique<TScriptEngine>();
    TScriptEngine &engine = *FFormScripter;
    TScriptHost &host = engine.Host();
    RegisterStandardLibrary(host);
    RegisterExceptionClass(host);
    RegisterOvSinumerikTypesLibrary(host, *FOptions.Plc);
    FFormWidgets->Register(host);
    FFormWidgets->MainScriptName = QFileInfo(fileName).fileName();
    FFormWidgets->OnError = [this](const QString &Message) { ShowScriptError(Message); };
    host.AddConstant(QStringLiteral("Plc"),
        TValue::Object(host.FindClassAnywhere(QStringLiteral("TPlcModuleHandler")), FOptions.Plc));
    host.AddConstant(QStringLiteral("AlarmList"), FFormWidgets->Wrap(FAlarmList, QStringLiteral("TFrAlarmList")));
    host.AddConstant(
        QStringLiteral("AlarmProtocol"), FFormWidgets->Wrap(FAlarmProtocol, QStringLiteral("TFrAlarmProtocol")));
    host.AddConstant(QStringLiteral("PlcDiag"), FFormWidgets->Wrap(FPlcDiag, QStringLiteral("TFrPlcStateSheet")));
    host.IgnoreUnknownFormProperties = true; // positions, fonts, colours of the form file
    host.FormFileSource = [formFile](const QString &Unit, QString &Text, QString &FileName) {
        if (Unit.compare(QLatin1String("FManual"), Qt::CaseInsensitive) != 0)
            return false;
        QString error;
        if (!ReadFormManualText(formFile, Text, error))
            throw EInOutError(error);
        FileName = QFileInfo(formFile).fileName();
        return true;
    };
    engine.SetStatementLimit(FOptions.StatementLimit);
    engine.AddScriptUnit(QStringLiteral("FManual"), FormManualUnitSource());
    engine.SetSource(FormManualMainSource());
    if (!engine.Execute()) {
        // A form file's error names the form file and its line; the place in the
        // program's own main script would say nothing more.
        const TScriptErrorInfo &e = engine.LastError();
        const QString formName = QFileInfo(formFile).fileName() + QLatin1Char('(');
        ShowScriptError(e.UnitName.isEmpty() && e.Message.startsWith(formName)
                ? e.Message
                : ErrorText(QStringLiteral("FManual.pas"), e));
        FFormWidgets->DeleteRoots();
        return;
    }
    FScriptForm = FFormWidgets->FindRoot(FormManualRootName());
    if (!FScriptForm) {
        ShowScriptError(QStringLiteral("%1: no form \"%2\"").arg(QFileInfo(formFile).fileName(), FormManualRootName()));
        return;
    }
    FPanelForm->layout()->addWidget(FScriptForm);
    FScriptForm->show();
    FFormRunning = true;
}

int TFormManualValmorCommon::AddSoftkeyImage(int Index, const QString &BmpFileName)
{
    if (Index < 0 || Index > cSoftkeyCount)
        return -1;
    // Pictures come from the bitmap folder only: a script names no other file.
    const QString name = BmpFileName.trimmed();
    if (name.isEmpty() || QDir::isAbsolutePath(name) || FOptions.BitmapDir.isEmpty())
        return -1;
    const QString dir = QDir::cleanPath(QDir(FOptions.BitmapDir).absolutePath());
    const QString full = QDir::cleanPath(QDir(dir).filePath(name));
    const QString realDir = QFileInfo(dir).canonicalFilePath();
    const QString real = QFileInfo(full).canonicalFilePath();
    if (!full.startsWith(dir + QLatin1Char('/')) || real.isEmpty() || realDir.isEmpty()
        || !real.startsWith(realDir + QLatin1Char('/')))
        return -1;
    const int image = FSoftkeyImagesLoader->AddImage(real);
    if (Index == 9 && image >= 0)
        SoftkeyAction(9)->setText(QString());
    if (Index >= 1) {
        QAction *action = SoftkeyAction(Index);
        action->setProperty("ovImageIndex", image);
        if (image >= 0 && image < FSoftkeyImages->List().Count())
            action->setIcon(QIcon(QPixmap::fromImage(FSoftkeyImages->List().Image(image))));
        if (FBar)
            if (QToolButton *key = FBar->GetSoftkey(Index))
                key->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
    return image;
}

void TFormManualValmorCommon::SoftkeyExecute(int Index)
{
    if (!FSoftkeysRunning || !FSoftkeyScripter)
        return;
    TScriptEngine &engine = *FSoftkeyScripter;
    if (!engine.CallRoutine(QStringLiteral("FKeyClick"), { FSoftkeyWidgets->Wrap(SoftkeyAction(Index)) })) {
        const TScriptErrorInfo &e = engine.LastError();
        if (e.Kind == TScriptErrorKind::StatementLimit || e.Kind == TScriptErrorKind::MemoryLimit
            || e.Kind == TScriptErrorKind::Halted)
            FSoftkeysRunning = false;
        ShowScriptError(ErrorText(QFileInfo(FOptions.SoftkeysFile).fileName(), e));
    }
}

void TFormManualValmorCommon::UpdateScripts()
{
    if (FSoftkeysRunning && FSoftkeyScripter) {
        TScriptEngine &engine = *FSoftkeyScripter;
        for (int i = 1; i <= cSoftkeyCount && FSoftkeysRunning; ++i) {
            if (i == 9)
                continue;
            if (!engine.CallRoutine(QStringLiteral("FKeyUpdate"), { FSoftkeyWidgets->Wrap(SoftkeyAction(i)) })) {
                const TScriptErrorInfo &e = engine.LastError();
                // An update that fails fails again on every cycle: shown once, then the
                // script is left alone until the form is made again.
                FSoftkeysRunning = false;
                ShowScriptError(ErrorText(QFileInfo(FOptions.SoftkeysFile).fileName(), e));
            }
        }
    }
    if (FBar)
        FBar->UpdateGlobal();
    if (FFormRunning)
        FFormWidgets->UpdateActions();
}

void TFormManualValmorCommon::ShowAlarmHelpFor(const QString &HelpFile, const QString &Topic)
{
    QString error;
    if (!ShowAlarmHelp(HelpFile, Topic, MmcFolders(), error) && !error.isEmpty())
        ShowScriptError(error);
}

void TFormManualValmorCommon::SetDiagnosticsConnected(bool Value)
{
    if (Value) {
        FPlcDiag->SetConnected(true);
        FAlarmProtocol->SetConnected(true);
        FAlarmList->SetConnected(true);
        FMessage->SetConnected(true);
        FStatus->SetConnected(true);
        for (TFrSingleAxPos *row : FAxisRows)
            row->SetConnected(true);
        UpdateAxisPanel();
    } else {
        FPlcDiag->SetConnected(false);
        FAlarmProtocol->SetConnected(false);
        FAlarmList->SetConnected(false);
        FMessage->SetConnected(false);
        FStatus->SetConnected(false);
        for (TFrSingleAxPos *row : FAxisRows)
            row->SetConnected(false);
    }
}

void TFormManualValmorCommon::UpdateAxisPanel()
{
    bool any = false;
    for (const TFrSingleAxPos *row : FAxisRows)
        any = any || row->RowWanted();
    FAxPos->setVisible(any);
}

void TFormManualValmorCommon::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    SetDiagnosticsConnected(true);
    UpdateScripts();
    FUpdateTimer.start();
}

void TFormManualValmorCommon::hideEvent(QHideEvent *Event)
{
    FUpdateTimer.stop();
    SetDiagnosticsConnected(false);
    QWidget::hideEvent(Event);
}

void TFormManualValmorCommon::changeEvent(QEvent *Event)
{
    if (Event->type() == QEvent::LanguageChange) {
        // The scripts' texts belong to no class of the program, so the switch of the
        // open windows' texts (which goes by the classes showing them) leaves them alone.
        setWindowTitle(tr("Einrichtbetrieb"));
        if (FRecallKey)
            FRecallKey->setToolTip(tr("Zurück zur Jobliste (F9)"));
        FSoftkeyWidgets->Retranslate();
        FFormWidgets->Retranslate();
    }
    QWidget::changeEvent(Event);
}

void TFormManualValmorCommon::keyPressEvent(QKeyEvent *Event)
{
    int key = Event->key();
    if (TdmGlobalStore *store = TdmGlobalStore::Instance())
        store->HandleKey(this, key, Event->modifiers());
    if (key == 0 || (FBar && FBar->FormKeyDown(*Event))) {
        Event->accept();
        return;
    }
    // The small panel's recall key (F9, "^") leads back to the job list as key 9 does on
    // the 12-key bar: its 8-key bar has no key 9, and without it an operator without a
    // mouse could not leave manual mode.
    if (FBar && FBar->SoftkeyCount() < 9 && key == Qt::Key_F9 && Event->modifiers() == Qt::NoModifier) {
        SoftkeyAction(9)->trigger();
        Event->accept();
        return;
    }
    QWidget::keyPressEvent(Event);
}

TFormManualValmor::TFormManualValmor(const TFormManualOptions &Options, QWidget *Parent)
    : TFormManualValmorCommon(Options, Parent)
{
    setObjectName(QStringLiteral("FormManualValmor"));
    FrSoftkeys1 = new TFrSoftkeys(this);
    FrSoftkeys1->setObjectName(QStringLiteral("FrSoftkeys1"));
    if (QToolButton *key = FrSoftkeys1->GetSoftkey(9)) {
        const QFont normal = key->font();
        QFont font = normal;
        font.setPointSize(normal.pointSize() * 2);
        font.setBold(true);
        key->setFont(font);
        if (QLabel *label = FrSoftkeys1->GetLabelF(9)) {
            // Every property marked as set: a font that only repeats the inherited one
            // would follow the key's large font.
            QFont small = normal;
            small.setResolveMask(QFont::AllPropertiesResolved);
            label->setFont(small);
        }
    }
    FormCreate(FrSoftkeys1);
}

TFormManualValmorMMC::TFormManualValmorMMC(const TFormManualOptions &Options, QWidget *Parent)
    : TFormManualValmorCommon(Options, Parent)
{
    setObjectName(QStringLiteral("FormManualValmorMMC"));
    FrSoftkeys1 = new TFrSoftkeysHorizontal(this);
    FrSoftkeys1->setObjectName(QStringLiteral("FrSoftkeys1"));
    FrSoftkeys1->SetOP15Width(MmcFolders().OP15Width);
    AddRecallKey();
    FormCreate(FrSoftkeys1);
}
