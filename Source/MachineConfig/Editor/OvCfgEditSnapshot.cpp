#include "MachineConfig/Editor/OvCfgEditSnapshot.h"

#include "MachineConfig/Types/OvCfgBaseToolTypes.h"
#include "MachineConfig/Types/OvCfgBaseTypes.h"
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
    if (TEkComponentRegistry::Instance().IsRegistered(className)) {
        const std::unique_ptr<QObject> fresh = TEkComponentRegistry::Instance().CreateObject(className);
        ResetPublishedValues(*FObject, *fresh);
    }
    if (auto *list = qobject_cast<TComponentListComponent *>(FObject))
        list->ClearItems();
    if (auto *tool = qobject_cast<TAbstractTool *>(FObject))
        tool->LoadFromData(FData);
    else
        ComponentFromData(FData, *FObject);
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
