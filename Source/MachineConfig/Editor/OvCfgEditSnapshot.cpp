#include "MachineConfig/Editor/OvCfgEditSnapshot.h"

#include "MachineConfig/Types/OvCfgBaseToolTypes.h"
#include "MachineConfig/Types/OvCfgBaseTypes.h"
#include "MachineConfig/Types/OvCfgMachineImpl.h"
#include "MachineConfig/Types/OvCfgToolFitting.h"

#include "Common/EkComponentRegistry.h"
#include "Common/EkComponentStream.h"

#include <QMetaProperty>

namespace
{

void SnapshotResetValues(QObject &Target, QObject &Fresh, int Depth)
{
    if (Depth > 20)
        return;
    const QMetaObject *meta = Target.metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isReadable() || QByteArray(property.name()) == "objectName")
            continue;
        const QVariant fresh = property.read(&Fresh);
        if (QObject *child = fresh.value<QObject *>()) {
            // A nested group of values: reset its values, keep the object. Collections
            // are emptied by the stream itself.
            QObject *target = property.read(&Target).value<QObject *>();
            if (target && !qobject_cast<TEkCollection *>(target) && target->metaObject() == child->metaObject())
                SnapshotResetValues(*target, *child, Depth + 1);
            continue;
        }
        if (property.isWritable() && property.isStored())
            property.write(&Target, fresh);
    }
}

void RestoreDisplayCollections(QObject &Target, QObject &Source, int Depth);

// The items of a machine's lists (tables, their zero points, fields and consoles, the
// axes) are held by others while the configuration is edited: the job list's edges
// point to the zero points. They are brought back in place, never freed and made anew;
// only items the edit added go, and items it removed come back as new ones.
void RestoreDisplayCollection(TDisplayCollection &Target, TDisplayCollection &Source, int Depth)
{
    SnapshotResetValues(Target, Source, Depth + 1);
    while (Target.Count() > Source.Count())
        Target.Delete(Target.Count() - 1);
    while (Target.Count() < Source.Count())
        Target.AddItem();
    for (int i = 0; i < Source.Count(); ++i) {
        TDisplayCollectionItem &item = *Target.Items(i);
        TDisplayCollectionItem &source = *Source.Items(i);
        if (item.metaObject() != source.metaObject())
            continue;
        SnapshotResetValues(item, source, Depth + 1);
        RestoreDisplayCollections(item, source, Depth + 1);
    }
}

void RestoreDisplayCollections(QObject &Target, QObject &Source, int Depth)
{
    if (Depth > 20)
        return;
    const QMetaObject *meta = Target.metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isReadable())
            continue;
        QObject *source = property.read(&Source).value<QObject *>();
        QObject *target = property.read(&Target).value<QObject *>();
        if (!source || !target || target->metaObject() != source->metaObject())
            continue;
        auto *targetList = qobject_cast<TDisplayCollection *>(target);
        if (targetList)
            RestoreDisplayCollection(*targetList, *qobject_cast<TDisplayCollection *>(source), Depth);
        else if (auto *other = qobject_cast<TEkCollection *>(target)) {
            // Other lists inside a kept item are read again from the state taken.
            auto *from = qobject_cast<TEkCollection *>(source);
            other->Clear();
            for (int k = 0; k < from->Count(); ++k)
                SnapshotResetValues(*other->Add(), *from->Item(k), Depth + 1);
        } else
            RestoreDisplayCollections(*target, *source, Depth + 1);
    }
}

bool IsDisplayCollection(const TEkCollection &Collection)
{
    return qobject_cast<const TDisplayCollection *>(&Collection) != nullptr;
}

} // namespace

void ResetPublishedValues(QObject &Target, QObject &Fresh)
{
    SnapshotResetValues(Target, Fresh, 0);
}

void TConfigEditSnapshot::Take(IInterface *Obj)
{
    auto *object = dynamic_cast<QObject *>(Obj);
    EK_ASSERT(object != nullptr);
    FObject = object;
    FInterface = Obj;
    FData = ComponentToData(*object);
    FFitting.clear();
    WriteToolFitting(FFitting, Obj);
}

void TConfigEditSnapshot::Restore()
{
    EK_ASSERT(FObject != nullptr);
    const QString className = QString::fromLatin1(FObject->metaObject()->className());
    std::unique_ptr<QObject> taken;
    bool keepLists = false;
    if (TEkComponentRegistry::Instance().IsRegistered(className)) {
        // The state taken, in an object of its own: every value, also those at their
        // default, which the stream leaves out.
        taken = TEkComponentRegistry::Instance().CreateObject(className);
        if (!qobject_cast<TAbstractTool *>(taken.get())) {
            ComponentFromData(FData, *taken);
            ResetPublishedValues(*FObject, *taken);
            RestoreDisplayCollections(*FObject, *taken, 0);
        } else {
            // A fresh tool makes up an identifier of its own when asked for it: the
            // tool keeps its own, which its places and the palette know it by.
            qobject_cast<TAbstractTool *>(taken.get())
                ->SetIdentifier(qobject_cast<TAbstractTool *>(FObject)->GetIdentifier());
            ResetPublishedValues(*FObject, *taken);
        }
        // Gone before the object's units are read again: its units' identifiers (a
        // magazine's, which a spindle names) are unique among the living units.
        taken.reset();
        keepLists = true;
    }
    if (auto *list = qobject_cast<TComponentListComponent *>(FObject))
        list->ClearItems();
    if (auto *tool = qobject_cast<TAbstractTool *>(FObject))
        tool->LoadFromData(FData);
    else if (keepLists)
        ComponentFromDataKeeping(FData, *FObject, IsDisplayCollection);
    else
        ComponentFromData(FData, *FObject);
    // The units were freed and read again without a word to the views (the editor's
    // machine drawing had lost them and stayed blank).
    if (auto *list = qobject_cast<TComponentListComponent *>(FObject))
        list->ComponentsReadAgain();
    // Refitted only when it changed: a tool taken out of its place sits in its own
    // holder for a moment, and the holder then keeps the tool's length as its own,
    // which a later save would write although nothing was edited.
    QStringList fitting;
    WriteToolFitting(fitting, FInterface);
    if (fitting == FFitting)
        return;
    ClearToolFitting(FInterface);
    ReadToolFitting(FFitting, FInterface);
}

void TConfigEditSnapshot::Clear()
{
    FObject = nullptr;
    FInterface = nullptr;
    FData.clear();
    FFitting.clear();
}
