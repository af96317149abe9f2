#pragma once
// The owning, intrusive, doubly linked list of the system and its node. The nodes
// carry their own links, so linking, unlinking and moving a node between lists are
// constant-time pointer operations without allocation. A list stores itself in a
// binary stream in which every node is tagged with its class name, so a list of
// mixed node classes reads back into the same classes (through TRefClassRegistry).
//
// Ownership: a list owns its linked nodes. Nodes enter a list as std::unique_ptr
// (Append, Insert, PlaceAfter, PlaceBefore) and leave it the same way (Remove,
// RemoveIt); Delete and Clear free them. A node that is destroyed while linked
// unlinks itself first, so the list stays consistent.

#include "Common/EkClasses.h"
#include "Common/EkExceptions.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>

class QIODevice;
class TRefList;

// Assigning from an object of no matching class raises EConvertError ("Cannot assign
// a <source> to a <dest>"); a list or node handed where another class is required
// raises EInvalidCast.

class TRefNode : public virtual IVisited
{
public:
    TRefNode() = default;
    TRefNode(const TRefNode &) = delete;
    TRefNode &operator=(const TRefNode &) = delete;
    // Unlinks the node from its list first.
    ~TRefNode() override;

    // A new node of the same class with default fields (the virtual constructor).
    virtual std::unique_ptr<TRefNode> NewInstance() const;
    // Reads the node's fields in stream order; each class reads its base first.
    virtual void Load(QIODevice &S);
    // Writes the node's fields; each class writes its base first.
    virtual void Store(QIODevice &S) const;
    // Copies the data (not the links) of Source; a Source of another class that this
    // class cannot take raises EConvertError.
    virtual void Assign(const TRefNode &Source);
    // Swaps the node's ends; nothing at this level.
    virtual void Reverse() { }
    // The class name written as the tag of the node in a stream.
    virtual QString ClassName() const;

    void Accept(IInterface *Visitor) override;

    // Null-safe reads: called on a null node they answer null.
    static TRefNode *NextOf(const TRefNode *N) { return N ? N->FNext : nullptr; }
    static TRefNode *PrevOf(const TRefNode *N) { return N ? N->FPrev : nullptr; }
    TRefNode *Next() const { return FNext; }
    TRefNode *Prev() const { return FPrev; }
    TRefList *Parent() const { return FParent; }

    // Unlinks the node from its list and hands it to the caller; null when the node
    // is in no list (then the caller owns it already).
    std::unique_ptr<TRefNode> RemoveIt();
    // Appends the free Node to L. Answers null when L took it, else Node itself.
    static std::unique_ptr<TRefNode> AppendTo(std::unique_ptr<TRefNode> Node, TRefList *L);
    // Inserts the free Node right behind / before L in L's list. Answers null when
    // it was placed, else Node itself (L null or in no list).
    static std::unique_ptr<TRefNode> PlaceAfterNode(std::unique_ptr<TRefNode> Node, TRefNode *L);
    static std::unique_ptr<TRefNode> PlaceBeforeNode(std::unique_ptr<TRefNode> Node, TRefNode *L);
    // A new node of the same class with the same data, in no list.
    std::unique_ptr<TRefNode> Clone() const;
    // Frees the nodes after this one up to, not including, EndNode (null: to the end).
    void DeleteUntil(TRefNode *EndNode);

private:
    friend class TRefList;
    TRefNode *FNext = nullptr;
    TRefList *FParent = nullptr;
    TRefNode *FPrev = nullptr;
};

class IRefNodeVisitor : public virtual IInterface
{
public:
    virtual void VisitRefNode(TRefNode *Node) = 0;
};

class IRefListVisitor : public virtual IInterface
{
public:
    virtual void VisitRefList(TRefList *List) = 0;
};

// The for-loop form: for (TRefNode *n : List).
class TRefListEnumerator
{
public:
    explicit TRefListEnumerator(const TRefList *ARefList)
        : FRefList(ARefList)
    {
    }
    bool MoveNext();
    void Reset() { FCurrent = nullptr; }
    TRefNode *Current() const { return FCurrent; }

private:
    TRefNode *FCurrent = nullptr;
    const TRefList *FRefList;
};

class TRefListIterator : public virtual IIterator
{
public:
    explicit TRefListIterator(const TRefList *ARefList)
        : FEnumerator(ARefList)
    {
    }
    IInterface *Current() const override { return FEnumerator.Current(); }
    bool MoveNext() override { return FEnumerator.MoveNext(); }
    void Reset() override { FEnumerator.Reset(); }

private:
    TRefListEnumerator FEnumerator;
};

class TRefList : public virtual IIterated, public virtual IVisited
{
public:
    TRefList() = default;
    TRefList(const TRefList &) = delete;
    TRefList &operator=(const TRefList &) = delete;
    ~TRefList() override;

    // A new empty list of the same class (the virtual constructor).
    virtual std::unique_ptr<TRefList> NewInstance() const;
    // Reads the nodes (count, then tag and data of each) and then the list's own
    // fields (LoadFields). The list must be empty. A tag of an unregistered class
    // raises EClassNotFound, a short stream EReadError.
    void Load(QIODevice &S);
    // Writes the count, every node as tag and data, then the list's own fields.
    void Store(QIODevice &S) const;
    // Frees every node, from the tail.
    virtual void Clear();
    // Reverses the order and every node (each node's Reverse exactly once).
    virtual void Reverse();
    // Hands every node to Visitor->Visit: forwards the next node is taken before the
    // visit (the visitor may free the visited node); backwards it must not.
    virtual void VisitNodes(IVisitor *Visitor, bool Reverse);
    // Deep copy: Source must be a TRefList (else EInvalidCast); this list is cleared
    // and receives a clone of every node, then the list's own fields (AssignFields).
    virtual void Assign(const TRefList &Source);

    void Accept(IInterface *Visitor) override;
    std::unique_ptr<IIterator> GetIterator() override;

    TRefNode *Head() const { return FHead; }
    TRefNode *Tail() const { return FTail; }
    int Size() const { return FSize; }

    // Adding operations take a free node; null is ignored.
    void Append(std::unique_ptr<TRefNode> P);
    void Insert(std::unique_ptr<TRefNode> P);
    // Nothing when P is null or P is L; L null inserts at the head, L the tail appends.
    void PlaceAfter(std::unique_ptr<TRefNode> P, TRefNode *L);
    // L null or the head inserts at the head.
    void PlaceBefore(std::unique_ptr<TRefNode> P, TRefNode *L);
    // Moves the linked node P of this list to behind / before L (also of this list).
    void MoveAfter(TRefNode *P, TRefNode *L);
    void MoveBefore(TRefNode *P, TRefNode *L);
    // Unlinks P (a node of this list) and hands it to the caller; null for null P.
    std::unique_ptr<TRefNode> Remove(TRefNode *P);
    // Unlinks and frees P.
    void Delete(TRefNode *P);
    // Forgets all nodes without unlinking or freeing them: only after the nodes were
    // handed to another owner (each node's links are cleared).
    void Reset();
    // A new list of this class holding P and every node after it; P null gives an
    // empty list.
    std::unique_ptr<TRefList> Split(TRefNode *P);

    TRefListEnumerator GetEnumerator() const { return TRefListEnumerator(this); }

    // Range-for support.
    class iterator
    {
    public:
        explicit iterator(TRefNode *N)
            : FNode(N)
        {
        }
        TRefNode *operator*() const { return FNode; }
        iterator &operator++()
        {
            FNode = FNode->Next();
            return *this;
        }
        bool operator!=(const iterator &O) const { return FNode != O.FNode; }

    private:
        TRefNode *FNode;
    };
    iterator begin() const { return iterator(FHead); }
    iterator end() const { return iterator(nullptr); }

protected:
    // The list's own trailing stream fields; nothing at this level.
    virtual void LoadFields(QIODevice &S);
    virtual void StoreFields(QIODevice &S) const;
    virtual void AssignFields(const TRefList &Source);

private:
    friend class TRefNode;
    void Unlink(TRefNode *P);
    void LinkAfter(TRefNode *P, TRefNode *L); // L null: at the head

    TRefNode *FHead = nullptr;
    int FSize = 0;
    TRefNode *FTail = nullptr;
};

// Name -> factory of the node classes a stream may name. Filled at start-up by the
// units that own node classes, read afterwards.
class TRefClassRegistry
{
public:
    using TFactory = std::function<std::unique_ptr<TRefNode>()>;

    static TRefClassRegistry &Instance();

    void Register(const QString &ClassName, TFactory Factory);
    template <class T> void Register(const QString &ClassName)
    {
        Register(ClassName, [] { return std::unique_ptr<TRefNode>(std::make_unique<T>()); });
    }
    bool IsRegistered(const QString &ClassName) const;
    // A new node of the named class; EClassNotFound ("Class %s not found") otherwise.
    std::unique_ptr<TRefNode> Create(const QString &ClassName) const;

private:
    std::map<QString, TFactory> FClasses;
};
