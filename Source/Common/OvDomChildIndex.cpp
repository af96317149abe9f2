/*
 * Looks up child elements through a hash of their case-folded names and appends the ones that are
 * missing. A lookup first checks that the index still fits the given parent, rebuilds it if not,
 * and then checks the hit itself. Appending and removing through the index also update the
 * remembered last child, so the next lookup need not rebuild.
 */
#include "Common/OvDomChildIndex.h"

#include "Common/OvCaseKey.h"

bool TDomChildIndex::Follows(const QDomElement &Parent) const
{
    return !FParent.isNull() && FParent == Parent && Parent.lastChild() == FLast;
}

void TDomChildIndex::Build(const QDomElement &Parent)
{
    FFirst.clear();
    FDuplicates = false;
    FParent = Parent;
    FLast = Parent.lastChild();
    for (QDomElement child = Parent.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString key = CaseInsensitiveKey(child.tagName());
        if (FFirst.contains(key))
            FDuplicates = true;
        else
            FFirst.insert(key, child);
    }
}

void TDomChildIndex::Reset()
{
    FFirst.clear();
    FDuplicates = false;
    FParent = QDomElement();
    FLast = QDomNode();
}

QDomElement TDomChildIndex::Child(const QDomElement &Parent, const QString &Name)
{
    if (!Follows(Parent))
        Build(Parent);
    const QString key = CaseInsensitiveKey(Name);
    if (const auto it = FFirst.constFind(key); it != FFirst.constEnd()) {
        const QDomElement found = it.value();
        // Taken out of the parent or renamed behind the index's back: look again.
        if (found.parentNode() == Parent && found.tagName().compare(Name, Qt::CaseInsensitive) == 0)
            return found;
        Build(Parent);
        if (const auto again = FFirst.constFind(key); again != FFirst.constEnd())
            return again.value();
    }
    QDomElement child = Parent.ownerDocument().createElement(Name);
    QDomElement parent = Parent;
    parent.appendChild(child);
    // The key is absent here, even after a rebuild, so the new child is the first of its name and
    // FDuplicates stays as it is. FLast must move along, or the next lookup would index the whole
    // parent again.
    FFirst.insert(key, child);
    FLast = child;
    return child;
}

void TDomChildIndex::Remove(QDomElement &Parent, const QDomElement &Child)
{
    // Asked before the removal: taking out the last child changes lastChild(), and a current index
    // would then look outdated.
    const bool follows = Follows(Parent);
    Parent.removeChild(Child);
    // Another child of the same name may stand behind the one removed: only an index
    // without such names can simply drop it.
    if (!follows || FDuplicates) {
        Reset();
        return;
    }
    const QString key = CaseInsensitiveKey(Child.tagName());
    if (const auto it = FFirst.find(key); it != FFirst.end() && it.value() == Child)
        FFirst.erase(it);
    FLast = Parent.lastChild();
}
