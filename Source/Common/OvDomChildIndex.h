#pragma once
// The child elements of one element, found by name at once: a palette page holds
// thousands of item elements, and walking them for every item made reading and writing
// a palette grow with the square of its items. Names compare without regard to case;
// of children with the same name the first counts, as in a walk.

#include <QDomElement>
#include <QHash>
#include <QString>

class TDomChildIndex
{
public:
    // The first child element of Parent named Name, appended (empty) when there is none.
    // The index follows Parent: a different parent, or one whose last child is not the
    // one the index knows (appended or removed behind its back), is indexed anew.
    QDomElement Child(const QDomElement &Parent, const QString &Name);
    // Removes Child from Parent, keeping the index.
    void Remove(QDomElement &Parent, const QDomElement &Child);
    // Forgets everything: the next lookup indexes its parent anew.
    void Reset();

private:
    void Build(const QDomElement &Parent);
    bool Follows(const QDomElement &Parent) const;

    QDomElement FParent;
    QDomNode FLast;
    bool FDuplicates = false;
    QHash<QString, QDomElement> FFirst;
};
