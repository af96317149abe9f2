#include "MachineConfig/Types/OvToolPaletteStorage.h"

#include "MachineConfig/Types/OvCfgToolFitting.h"
#include "MachineConfig/Types/OvCfgToolTypes.h"
#include "MachineConfig/Types/OvStableXmlText.h"

#include "GlobalConfig/OvGlbCfgPages.h"

#include "Common/EkGlobalUtilities.h"
#include "Common/OvFileSave.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace
{
QObject *PaletteChildNamed(QObject *Owner, const QString &Name, const QObject *Except = nullptr)
{
    for (QObject *child : Owner->children())
        if (child != Except && child->objectName().compare(Name, Qt::CaseInsensitive) == 0)
            return child;
    return nullptr;
}
} // namespace

void ApplyToolFittingFromIndex(const QStringList &Lines, int First)
{
    for (int i = First; i < ToolRegister().ToolCount(); ++i)
        ReadToolFitting(Lines, ToolRegister().GetTool(i));
}

TToolPaletteStorage::TToolPaletteStorage(QObject *AOwner)
    : TCustomPaletteStorage(AOwner)
{
}

void TToolPaletteStorage::Warn(const QString &Message)
{
    FWarnings << Message;
    if (OnWarning)
        OnWarning(Message);
}

void TToolPaletteStorage::ClearItems()
{
    // Freeing an entry takes it out of the owner's children: walk a copy of the list.
    const QObjectList children = ItemOwner()->children();
    for (QObject *child : children)
        if (qobject_cast<TCfgBaseAction *>(child))
            ReleaseItem(child);
}

QStringList TToolPaletteStorage::LinkLines()
{
    QStringList lines;
    const QDomElement palette = RootNode(); // the "palette" element
    for (QDomElement links = palette.firstChildElement(); !links.isNull(); links = links.nextSiblingElement()) {
        if (links.tagName().compare(QLatin1String("links"), Qt::CaseInsensitive) != 0)
            continue;
        for (QDomElement link = links.firstChildElement(); !link.isNull(); link = link.nextSiblingElement())
            if (link.tagName().compare(QLatin1String("link"), Qt::CaseInsensitive) == 0)
                lines << link.text();
    }
    return lines;
}

void TToolPaletteStorage::AfterLoad()
{
    FWarnings.clear();
    FLoadedThisPass.clear();
    const int first = ToolRegister().ToolCount();
    FInLoadPass = true;
    try {
        for (int page = 0; page < PageCount(); ++page)
            for (int item = 0; item < GetPageItemCount(page); ++item)
                LoadPageItem(page, item);
    } catch (...) {
        FInLoadPass = false;
        FLoadedThisPass.clear();
        throw;
    }
    FInLoadPass = false;
    FLoadedThisPass.clear();
    const QStringList lines = LinkLines();
    if (!lines.isEmpty())
        ApplyToolFittingFromIndex(lines, first);
    TCustomPaletteStorage::AfterLoad();
}

void TToolPaletteStorage::BeforeSave()
{
    TCustomPaletteStorage::BeforeSave();
    QStringList lines;
    for (int i = 0; i < ToolRegister().ToolCount(); ++i)
        WriteToolFitting(lines, ToolRegister().GetTool(i));
    QDomElement links = ChildNode(RootNode(), QStringLiteral("links"));
    while (!links.firstChild().isNull())
        links.removeChild(links.firstChild());
    for (const QString &line : lines) {
        QDomElement link = Document().createElement(QStringLiteral("link"));
        link.appendChild(Document().createTextNode(line));
        links.appendChild(link);
    }
}

QByteArray TToolPaletteStorage::RenderedBytes()
{
    for (int page = 0; page < PageCount(); ++page)
        for (int index = 0; index < GetPageItemCount(page); ++index)
            if (QObject *item = LoadPageItem(page, index))
                StorePageItem(page, index, item);
    BeforeSave();
    return StableXmlUtf16Bytes(Document());
}

void TToolPaletteStorage::LoadStorage(const QString &AFileName)
{
    FSavedName.clear();
    FSavedImage.clear();
    TCustomPaletteStorage::LoadStorage(AFileName);
    if (!AFileName.isEmpty() && QFileInfo(AFileName).isFile()) {
        // A tool's holder (and the tip length it takes from the tool) comes into being
        // when the tool is first looked up, fitting a machine: made now, the file's own
        // image holds it, and that lookup changes nothing to be written.
        for (QObject *child : ItemOwner()->children())
            if (auto *action = qobject_cast<TCfgBaseToolAction *>(child))
                if (auto *tool = dynamic_cast<TCustomTool *>(action->Tool()))
                    tool->ToolHolder();
        FSavedImage = RenderedBytes();
        FSavedName = AFileName;
    }
}

void TToolPaletteStorage::SaveStorage(const QString &AFileName)
{
    BeforeSave();
    const QByteArray bytes = StableXmlUtf16Bytes(Document());
    if (AFileName == FSavedName && bytes == FSavedImage && QFileInfo(AFileName).isFile())
        return; // the file holds this palette already
    SaveKeptFileContentOrThrow(AFileName, bytes);
    FSavedName = AFileName;
    FSavedImage = bytes;
}

void TToolPaletteStorage::SaveToStream(QIODevice &Stream)
{
    BeforeSave();
    Stream.write(StableXmlUtf16Bytes(Document()));
}

std::unique_ptr<QObject> TToolPaletteStorage::ReadItem(const QDomElement &Node)
{
    const QString name = Node.attribute(QStringLiteral("Name"));
    QObject *owner = ItemOwner();
    // An entry the owner already holds is that entry: a palette frame asks for the
    // entries again each time it is built. Only while a file is read is a second entry
    // of the same name in that file a tool of its own (read below).
    if (!name.isEmpty())
        if (QObject *existing = PaletteChildNamed(owner, name))
            if (!FInLoadPass || !FLoadedThisPass.contains(existing)) {
                if (FInLoadPass)
                    FLoadedThisPass.insert(existing);
                return std::unique_ptr<QObject>(existing); // already owned: taken back by the caller
            }
    std::unique_ptr<QObject> item = TCustomPaletteStorage::ReadItem(Node);
    auto *action = qobject_cast<TCfgBaseToolAction *>(item.get());
    if (!action || !action->Tool())
        return item;
    TAbstractTool *tool = action->Tool();
    tool->RegisterTool(); // a tool whose identifier is taken gets a new one here
    if (PaletteChildNamed(owner, tool->GetIdentifier(), action)) {
        tool->ResetIdentifier();
        tool->RegisterTool();
    }
    if (!name.isEmpty() && name.compare(tool->GetIdentifier(), Qt::CaseInsensitive) != 0)
        Warn(QStringLiteral("%1: tool %2 appears twice; the second one gets the identifier %3")
                 .arg(FileName(), name, tool->GetIdentifier()));
    action->setObjectName(tool->GetIdentifier());
    if (FInLoadPass)
        FLoadedThisPass.insert(action);
    return item;
}

void TToolPaletteStorage::WriteItem(QDomElement Node, QObject *Item)
{
    auto *action = qobject_cast<TCfgBaseToolAction *>(Item);
    if (action) {
        if (!action->Tool())
            return; // the item keeps what it held
        TAbstractTool *tool = action->Tool();
        if (PaletteChildNamed(ItemOwner(), tool->GetIdentifier(), action))
            tool->ResetIdentifier();
        action->setObjectName(tool->GetIdentifier());
    }
    TCustomPaletteStorage::WriteItem(Node, Item);
    Node.setAttribute(QStringLiteral("Name"), Item->objectName());
}

// --- Global storage ---------------------------------------------------------------------------

TGlobalToolPaletteStorage::TGlobalToolPaletteStorage(TGlbCfgMachineList *Machines)
    : FMachines(Machines)
{
    if (FMachines)
        FMachines->RegisterNotify(this);
}

TGlobalToolPaletteStorage::~TGlobalToolPaletteStorage()
{
    if (FMachines)
        FMachines->DeregisterNotify(this);
    ClearItems();
}

void TGlobalToolPaletteStorage::SetFileName(const QString &Value)
{
    TToolPaletteStorage::SetFileName(Value);
    if (!UseTemp() && FMachines && FMachines->MachineDesc())
        FMachines->SetToolFileName(FileName());
}

void TGlobalToolPaletteStorage::ToolFileNameChanged(TGlbCfgMachineList *Sender)
{
    if (Sender && Sender != FMachines)
        return;
    const QString name = FMachines ? FMachines->ToolFileName() : QString();
    if (name.compare(StaticFileName(), Qt::CaseInsensitive) == 0 && !name.isEmpty())
        return;
    LoadToolFile(name);
}

void TGlobalToolPaletteStorage::LoadToolFile(const QString &Name)
{
    FReloadError.clear();
    ClearItems();
    StaticLoadStorage(Name);
    SetStaticFileName(Name);
}

void TGlobalToolPaletteStorage::ReloadConfig()
{
    const QString name = FMachines ? FMachines->ToolFileName() : QString();
    try {
        LoadToolFile(name);
    } catch (const Exception &error) {
        ClearItems();
        SetStaticFileName(name);
        FReloadError = error.Message();
        if (OnError)
            OnError(FReloadError);
        else
            qWarning("%s", qPrintable(FReloadError));
    }
}

void TGlobalToolPaletteStorage::SaveStorage(const QString &AFileName)
{
    if (!FReloadError.isEmpty())
        throw Exception(QCoreApplication::translate("TToolPaletteStorage",
            "%1: die Werkzeugdatei wurde ersetzt und konnte nicht gelesen werden (%2); sie wird "
            "nicht überschrieben. Bitte das Programm neu starten.")
                            .arg(AFileName, FReloadError));
    TToolPaletteStorage::SaveStorage(AFileName);
}

namespace
{
std::unique_ptr<TGlobalToolPaletteStorage> &GlobalToolPaletteHolder()
{
    static std::unique_ptr<TGlobalToolPaletteStorage> holder;
    return holder;
}
} // namespace

TGlobalToolPaletteStorage &TGlobalToolPaletteStorageSingleton::InstanceRequired(TGlbCfgMachineList *Machines)
{
    auto &holder = GlobalToolPaletteHolder();
    if (!holder)
        holder = std::make_unique<TGlobalToolPaletteStorage>(Machines ? Machines : GlbCfgMachine());
    return *holder;
}

TGlobalToolPaletteStorage *TGlobalToolPaletteStorageSingleton::Instance()
{
    return GlobalToolPaletteHolder().get();
}

void TGlobalToolPaletteStorageSingleton::ReleaseInstance()
{
    GlobalToolPaletteHolder().reset();
}
