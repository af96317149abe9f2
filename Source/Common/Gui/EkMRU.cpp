#include "Common/Gui/EkMRU.h"

#include "Common/EkInifilesExt.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>

namespace
{

qsizetype IndexOfNoCase(const QStringList &List, const QString &Name)
{
    for (qsizetype i = 0; i < List.size(); ++i)
        if (List[i].compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

TEkMRU::TEkMRU(QObject *Owner, const QString &Name)
    : QObject(Owner)
{
    setObjectName(Name);
}

TEkMRU::~TEkMRU()
{
    if (FIni) {
        try {
            SaveToIni(*FIni);
        } catch (...) {
            // A destructor never raises; the list is then not kept.
        }
    }
}

QString TEkMRU::Section() const
{
    return parent() && !parent()->objectName().isEmpty()
        ? QStringLiteral("%1.%2.Items").arg(parent()->objectName(), objectName())
        : QStringLiteral("%1.Items").arg(objectName());
}

void TEkMRU::Cut()
{
    while (FItems.size() > FMaxItems)
        FItems.removeLast();
}

void TEkMRU::AddItem(const QString &FileName)
{
    const QString name = FileName.trimmed();
    if (name.isEmpty())
        return;
    const qsizetype at = IndexOfNoCase(FItems, name);
    if (at == 0)
        return;
    if (at > 0) {
        FItems.move(at, 0); // keeps the letter case it had in the list
    } else {
        FItems.prepend(name);
        Cut();
    }
    RebuildMenu();
}

bool TEkMRU::RemoveItem(const QString &FileName)
{
    const qsizetype at = IndexOfNoCase(FItems, FileName.trimmed());
    if (at < 0)
        return false;
    FItems.removeAt(at);
    RebuildMenu();
    return true;
}

void TEkMRU::SetMaxItems(int Value)
{
    Value = qMax(1, Value);
    if (Value == FMaxItems)
        return;
    FMaxItems = Value;
    Cut();
    RebuildMenu();
}

void TEkMRU::SetMaxMenuWidth(int Value)
{
    if (Value != FMaxMenuWidth) {
        FMaxMenuWidth = Value;
        RebuildMenu();
    }
}

void TEkMRU::SetShowAccelerators(bool Value)
{
    if (Value != FShowAccelerators) {
        FShowAccelerators = Value;
        RebuildMenu();
    }
}

void TEkMRU::SetShowFullPath(bool Value)
{
    if (Value != FShowFullPath) {
        FShowFullPath = Value;
        RebuildMenu();
    }
}

void TEkMRU::SetMenu(QMenu *Value)
{
    if (Value == FMenu)
        return;
    if (FMenu)
        for (QAction *action : std::as_const(FActions))
            FMenu->removeAction(action);
    qDeleteAll(FActions);
    FActions.clear();
    FMenu = Value;
    if (FMenu)
        connect(FMenu, &QObject::destroyed, this, [this] {
            FMenu = nullptr;
            FActions.clear();
        });
    RebuildMenu();
}

QString TEkMRU::Caption(int Index, const QString &FileName, bool ShowFullPath,
    bool ShowAccelerators, int MaxWidth, const std::function<int(const QString &)> &Width)
{
    QString text = ShowFullPath ? FileName : QFileInfo(FileName).fileName();
    if (MaxWidth > 0 && Width(text) > MaxWidth) {
        const qsizetype slash = text.lastIndexOf(u'/');
        const QString file = text.mid(slash + 1);
        QString folder = slash > 0 ? text.left(slash) : QString();
        QString tried = text;
        // Drop the folder's last step until the text fits or only the root is left.
        while (!folder.isEmpty()) {
            tried = folder + QStringLiteral("/.../") + file;
            if (Width(tried) <= MaxWidth)
                break;
            const qsizetype cut = folder.lastIndexOf(u'/');
            if (cut <= 0) {
                tried = QStringLiteral("/.../") + file;
                break;
            }
            folder.truncate(cut);
        }
        text = tried;
        if (Width(text) > MaxWidth) {
            // Still too wide: cut at the end, with an ellipsis.
            while (text.size() > 1 && Width(text + QStringLiteral("...")) > MaxWidth)
                text.chop(1);
            text += QStringLiteral("...");
        }
    }
    text.replace(u'&', QStringLiteral("&&"));
    if (!ShowAccelerators)
        return text;
    const int n = Index + 1;
    if (n <= 9)
        return QStringLiteral("&%1 %2").arg(n).arg(text);
    if (n <= 35)
        return QStringLiteral("&%1 %2").arg(QChar(n + 55), text);
    return text;
}

void TEkMRU::RebuildMenu()
{
    if (!FMenu)
        return;
    for (QAction *action : std::as_const(FActions))
        FMenu->removeAction(action);
    qDeleteAll(FActions);
    FActions.clear();
    const QFontMetrics metrics(FMenu->font());
    auto width = [&metrics](const QString &s) { return metrics.horizontalAdvance(s); };
    for (int i = 0; i < FItems.size(); ++i) {
        auto *action = new QAction(
            Caption(i, FItems[i], FShowFullPath, FShowAccelerators, FMaxMenuWidth, width), this);
        action->setData(i);
        const QString file = FItems[i];
        connect(action, &QAction::triggered, this, [this, file] { Q_EMIT Clicked(file); });
        Q_EMIT AdjustMenuItem(action);
        FMenu->addAction(action);
        FActions << action;
    }
}

bool TEkMRU::LoadFromIni(TCustomIniFile *Ini)
{
    FIni = Ini;
    if (!Ini) {
        Q_EMIT LoadFailed(LoadErrorText());
        return false;
    }
    const QString section = Section();
    FItems.clear();
    const int count = qMin(FMaxItems, Ini->ReadInteger(section, QStringLiteral("Count"), 0));
    for (int i = 0; i < count; ++i)
        FItems << Ini->ReadString(section, QString::number(i), QString());
    RebuildMenu();
    return true;
}

void TEkMRU::SaveToIni(TCustomIniFile &Ini) const
{
    const QString section = Section();
    Ini.EraseSection(section);
    Ini.WriteInteger(section, QStringLiteral("Count"), int(FItems.size()));
    for (int i = 0; i < FItems.size(); ++i)
        Ini.WriteString(section, QString::number(i), FItems[i]);
}
