#pragma once
// The state of one configuration object before an edit, so that leaving the edit
// without confirming brings back the object and which tools sit in its places.

#include <QByteArray>
#include <QStringList>

class IInterface;
class QObject;

class TConfigEditSnapshot
{
public:
    // Takes the object's stream and the tool fitting of its subtree. Obj must be a
    // streamable configuration object.
    void Take(IInterface *Obj);
    bool Taken() const { return FObject != nullptr; }
    // Brings back the state of the last Take: every published value to what it was
    // (values at their default are not in the stream, so they are reset first), child
    // units as they were, then the fitting of the subtree.
    void Restore();
    // Forgets the object.
    void Clear();

    const QStringList &Fitting() const { return FFitting; }

private:
    QObject *FObject = nullptr;
    IInterface *FInterface = nullptr;
    QByteArray FData;
    QStringList FFitting;
};

// Sets every writable published value of Target, and of the objects its properties
// hold, to the value of Fresh, an object of the same class just made.
void ResetPublishedValues(QObject &Target, QObject &Fresh);
