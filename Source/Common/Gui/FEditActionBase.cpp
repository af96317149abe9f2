#include "Common/Gui/FEditActionBase.h"

#include "Common/EkCommon.h"
#include "Common/Gui/OvVisualStyleHandlers.h"
#include "Common/OvActionTypes.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <memory>
#include <vector>

TFormEditActionBase::TFormEditActionBase(QWidget *parent)
    : QDialog(parent)
{
    resize(425, 211);
    FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    for (QAbstractButton *b : FButtons->buttons())
        if (auto *push = qobject_cast<QPushButton *>(b))
            push->setAutoDefault(false);
    connect(FButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(FButtons);
    InstallVisualStyleHandlers();
    if (INotifierList *styles = VisualStyleNotifier())
        styles->RegisterNotify(this);
    InitDialog();
}

void TFormEditActionBase::InitDialog()
{
    AdjustVisualStyle(FButtons);
}

TFormEditActionBase::~TFormEditActionBase()
{
    FEditAction = nullptr;
    if (INotifierList *styles = VisualStyleNotifier())
        styles->DeregisterNotify(this);
}

void TFormEditActionBase::SetEditAction(QAction *Value)
{
    if (Value == FEditAction)
        return;
    AssignEditAction(Value);
    EditActionChanged();
    FDataLoaded = false;
}

void TFormEditActionBase::LoadData()
{
    throw Exception(QString::fromLatin1(metaObject()->className())
        + QStringLiteral(": LoadData muß überschrieben werden"));
}

void TFormEditActionBase::SaveData()
{
    throw Exception(QString::fromLatin1(metaObject()->className())
        + QStringLiteral(": SaveData muß überschrieben werden"));
}

void TFormEditActionBase::RestoreData()
{
    throw Exception(QString::fromLatin1(metaObject()->className())
        + QStringLiteral(": RestoreData muß überschrieben werden"));
}

bool TFormEditActionBase::ExecuteEdit()
{
    if (exec() == QDialog::Accepted) {
        SaveData();
        return true;
    }
    RestoreData();
    return false;
}

bool TFormEditActionBase::EditData(QAction *Value, int ScreenX, int ScreenY)
{
    SetEditAction(Value);
    move(ScreenX, ScreenY);
    bool result = false;
    try {
        result = ExecuteEdit();
    } catch (...) {
        SetEditAction(nullptr);
        throw;
    }
    SetEditAction(nullptr);
    return result;
}

void TFormEditActionBase::showEvent(QShowEvent *event)
{
    if (!FDataLoaded && FEditAction) {
        LoadData();
        FDataLoaded = true;
        // Keep the dialog on the screen.
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            QPoint at = pos();
            if (at.x() + width() > area.right() + 1)
                at.setX(area.right() + 1 - width());
            if (at.y() + height() > area.bottom() + 1)
                at.setY(area.bottom() + 1 - height());
            move(at);
        }
    }
    QDialog::showEvent(event);
}

void TFormEditActionBase::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace
{

struct TEntry {
    QString ActionClass;
    QString FormName;
    TEditActionFormFactory Factory;
};

std::vector<TEntry> &Registry()
{
    static std::vector<TEntry> registry;
    return registry;
}

} // namespace

void RegisterEditActionForm(
    const QString &FormName, const TEditActionFormFactory &Factory, const QString &ActionClass)
{
    EK_ASSERT(!FormName.isEmpty() && !ActionClass.isEmpty());
    Registry().push_back({ ActionClass, FormName, Factory });
}

void UnregisterEditActionForm(const QString &FormName, const QString &ActionClass)
{
    EK_ASSERT(!FormName.isEmpty() && !ActionClass.isEmpty());
    auto &registry = Registry();
    for (auto it = registry.begin(); it != registry.end(); ++it)
        if (it->ActionClass.compare(ActionClass, Qt::CaseInsensitive) == 0) {
            if (it->FormName == FormName)
                registry.erase(it);
            return;
        }
}

int EditActionFormCount()
{
    return int(Registry().size());
}

void CheckEditActionFormsUnregistered()
{
    QStringList left;
    for (const TEntry &entry : Registry())
        left << entry.ActionClass;
    EK_ASSERT_MSG(left.isEmpty(),
        QStringLiteral("Bearbeitungsdialoge nicht abgemeldet: %1").arg(left.join(QStringLiteral(", "))));
}

bool EditActionData(QAction *Action, int ScreenX, int ScreenY)
{
    EK_ASSERT(Action);
    const QString actionClass = QString::fromLatin1(Action->metaObject()->className());
    for (const TEntry &entry : Registry())
        if (entry.ActionClass.compare(actionClass, Qt::CaseInsensitive) == 0) {
            EK_ASSERT(bool(entry.Factory));
            std::unique_ptr<TFormEditActionBase> dialog(entry.Factory(nullptr));
            return dialog->EditData(Action, ScreenX, ScreenY);
        }
    return false;
}

void InstallEditActionHandler()
{
    EditActionHandler = [](TEditableAction *Action, int ScreenX, int ScreenY) {
        return EditActionData(Action, ScreenX, ScreenY);
    };
}
