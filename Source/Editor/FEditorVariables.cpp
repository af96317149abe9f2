#include "Editor/FEditorVariables.h"

#include "Parser/EkParserBase.h"
#include "ZelvDoc/Gui/REditFunctions.h"
#include "ZelvDoc/Gui/REditVariables.h"
#include "ZelvDoc/OvSimpleZelvDocImpl.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace
{

QWidget *VariablesPage(QWidget *Frame, const QString &Info)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    // The grid's row commands as buttons too, with their keys in the hints.
    if (auto *grid = qobject_cast<TFrEditVariable *>(Frame)) {
        auto *bar = new QToolBar(page);
        bar->setObjectName(QStringLiteral("tlbVariableRows"));
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // The hints in the grid's own context, so that a language switch reaches them.
        const std::pair<QAction *, const char *> rows[] = {
            { grid->ActAddRow(), QT_TRANSLATE_NOOP("TFrEditVariable", "neue Variable hinzufügen (Strg+Unten)") },
            { grid->ActInsertRow(), QT_TRANSLATE_NOOP("TFrEditVariable", "neue Variable einfügen (Strg+Einfg)") },
            { grid->ActDeleteRow(), QT_TRANSLATE_NOOP("TFrEditVariable", "Variable löschen (Strg+Entf)") }
        };
        for (const auto &[action, hint] : rows) {
            bar->addAction(action);
            action->setToolTip(QCoreApplication::translate("TFrEditVariable", hint));
        }
        layout->addWidget(bar);
    }
    layout->addWidget(Frame, 1);
    if (!Info.isEmpty()) {
        auto *label = new QLabel(Info, page);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    return page;
}

} // namespace

TVariables *DocumentVariables(ISimpleZelvDoc *Doc)
{
    if (auto *holder = dynamic_cast<IVariablesHolder *>(Doc))
        return holder->GetVariables();
    if (auto *doc = dynamic_cast<TSimpleZelvDoc *>(Doc))
        return &doc->Variables();
    return nullptr;
}

TEditorVariablesForm::TEditorVariablesForm(QWidget *parent)
    : QWidget(parent, Qt::Tool)
    , FPages(new QTabWidget(this))
    , FLocal(new TFrEditVariable)
    , FGlobal(new TFrEditVariable)
    , FFunctions(new TFrEditFunctions)
{
    setObjectName(QStringLiteral("EditorVariablesForm"));
    setWindowTitle(tr("Variablen"));
    // Wide enough for the name, expression, comment and value columns.
    resize(720, 460);
    setProperty("HelpContext", 1049);
    FLocal->setObjectName(QStringLiteral("FrEditVarLocal"));
    FGlobal->setObjectName(QStringLiteral("FrEditVarGlobal"));
    FFunctions->setObjectName(QStringLiteral("FrEditFunctions"));
    FPages->addTab(VariablesPage(FLocal,
                       tr("Diese Variablen werden mit dem Werkstück gespeichert.\nDie Größe einer "
                          "Platte kann durch die Variablen DX, DY und DZ angesprochen werden, der "
                          "Offset analog mit OX, OY und OZ.")),
        tr("Platten-Variablen"));
    FPages->addTab(VariablesPage(FGlobal,
                       tr("Diese Variablen stehen für jedes Werkstück zur Verfügung. \nDie "
                          "Plattengröße und der Offset sind hier deshalb nicht verwendbar.")),
        tr("Globale Variablen"));
    FPages->addTab(VariablesPage(FFunctions, QString()), tr("Funktionen"));
    FPages->setCurrentIndex(0);
    // The current page's tab is drawn bold.
    FPages->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FPages, 1);
    layout->addWidget(buttons);
    ShowMessage = [this](const QString &Text) { QMessageBox::warning(this, windowTitle(), Text); };
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);
    connect(FPages, &QTabWidget::currentChanged, this, &TEditorVariablesForm::PageChanged);
    // The workpiece's variables are part of the document: each change of them is an undo
    // step of the document, apart from the item edits before and after it.
    FLocal->Model().ChangeStep = [this](const std::function<void()> &Change) {
        auto *doc = dynamic_cast<IEditableZelvDoc *>(FZelvDoc.get());
        if (!doc) {
            Change();
            return;
        }
        doc->UndoStart();
        try {
            Change();
        } catch (...) {
            doc->UndoCancel();
            throw;
        }
        doc->UndoEnd();
    };
    Bind();
}

TEditorVariablesForm::~TEditorVariablesForm()
{
    if (FVariables)
        FVariables->DeregisterNotify(this);
    FVariables = nullptr;
    FLocal->SetVariableList(nullptr);
    FGlobal->SetVariableList(nullptr);
}

void TEditorVariablesForm::SetZelvDoc(const std::shared_ptr<ISimpleZelvDoc> &ADoc)
{
    if (ADoc == FZelvDoc)
        return;
    if (FVariables)
        FVariables->DeregisterNotify(this);
    FZelvDoc = ADoc;
    FVariables = DocumentVariables(FZelvDoc.get());
    if (FVariables)
        FVariables->RegisterNotify(this);
    Bind();
}

void TEditorVariablesForm::Bind()
{
    FLocal->SetVariableList(FVariables && FVariables->Count() > 2 ? FVariables->VarList(2) : nullptr);
    FGlobal->SetVariableList(FVariables && FVariables->Count() > 0 ? FVariables->VarList(0) : nullptr);
    FFunctions->SetFunctions(FVariables ? FVariables->Functions() : QStringList());
}

void TEditorVariablesForm::VarListChanged(TVariables *Variables, int Index)
{
    if (!Variables || Variables != FVariables)
        return;
    TFrEditVariable *grid = Index == 0 ? FGlobal : Index == 2 ? FLocal : nullptr;
    if (!grid)
        return;
    grid->setUpdatesEnabled(false);
    grid->SetVariableList(nullptr);
    grid->SetVariableList(Variables->Count() > Index ? Variables->VarList(Index) : nullptr);
    grid->setUpdatesEnabled(true);
}

bool TEditorVariablesForm::Commit(bool WithMessages)
{
    FLocal->CancelEditMode();
    FGlobal->CancelEditMode();
    if (!FVariables)
        return true;
    try {
        FVariables->SetFunctions(FFunctions->Functions());
    } catch (const EParseError &e) {
        if (WithMessages && ShowMessage)
            ShowMessage(e.Message());
        return false;
    }
    return true;
}

void TEditorVariablesForm::SetConnectedAction(QAction *Value)
{
    FConnectedAction = Value;
    setVisible(Value && Value->isChecked());
}

void TEditorVariablesForm::UpdateAction()
{
    if (FConnectedAction)
        FConnectedAction->setChecked(isVisible());
}

void TEditorVariablesForm::PageChanged(int Index)
{
    if (FSwitching > 0)
        return;
    if (!Commit(true)) {
        // The text that does not compile keeps its page.
        ++FSwitching;
        FPages->setCurrentIndex(FPage);
        --FSwitching;
        return;
    }
    FPage = Index;
}

void TEditorVariablesForm::closeEvent(QCloseEvent *event)
{
    if (Commit(true))
        event->accept();
    else
        event->ignore();
}

void TEditorVariablesForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Commit(false);
    UpdateAction();
    VarListChanged(FVariables, 2);
}

void TEditorVariablesForm::hideEvent(QHideEvent *event)
{
    // The window the user worked in goes: the editor's window takes the keys again at
    // once, so that Strg+S right after closing saves (else no window is active until the
    // user clicks one, and the editor's shortcuts go nowhere).
    const bool wasActive = !QApplication::activeWindow() || QApplication::activeWindow() == this;
    QWidget::hideEvent(event);
    Commit(false);
    UpdateAction();
    if (QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
        wasActive && !event->spontaneous() && owner && owner->isVisible())
        owner->activateWindow();
}

bool TEditorVariablesForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate)
        Commit(false);
    return QWidget::event(event);
}
