#pragma once
// The executable nodes the compiler builds. Each node does one thing with names
// already resolved; the hot paths (integer and float arithmetic, local and global
// variables) are written out so that a loop of simple statements stays cheap.

#include "Script/ScriptRuntime.h"

// ------------------------------------------------------------------ expressions

class TConstNode final : public TExprNode
{
public:
    TConstNode(int row, int col, TValue value)
        : TExprNode(row, col)
        , FValue(std::move(value))
    {
    }
    TValue Eval(TScriptContext &) const override { return FValue; }
    const TValue &Value() const { return FValue; }

private:
    TValue FValue;
};

class TLocalNode final : public TExprNode
{
public:
    TLocalNode(int row, int col, int slot)
        : TExprNode(row, col)
        , FSlot(slot)
    {
    }
    TValue Eval(TScriptContext &ctx) const override { return ctx.Frame[FSlot]; }
    TValue *Address(TScriptContext &ctx) const override { return &ctx.Frame[FSlot]; }
    int Slot() const { return FSlot; }

private:
    int FSlot;
};

// A var parameter: the slot holds a reference to the caller's variable.
class TRefLocalNode final : public TExprNode
{
public:
    TRefLocalNode(int row, int col, int slot)
        : TExprNode(row, col)
        , FSlot(slot)
    {
    }
    TValue Eval(TScriptContext &ctx) const override { return *ctx.Frame[FSlot].RefTarget(); }
    TValue *Address(TScriptContext &ctx) const override { return ctx.Frame[FSlot].RefTarget(); }

private:
    int FSlot;
};

class TGlobalNode final : public TExprNode
{
public:
    TGlobalNode(int row, int col, int slot)
        : TExprNode(row, col)
        , FSlot(slot)
    {
    }
    TValue Eval(TScriptContext &ctx) const override { return ctx.Globals[FSlot]; }
    TValue *Address(TScriptContext &ctx) const override { return &ctx.Globals[FSlot]; }
    int Slot() const { return FSlot; }

private:
    int FSlot;
};

class THostVarNode final : public TExprNode
{
public:
    THostVarNode(int row, int col, TValue *storage)
        : TExprNode(row, col)
        , FStorage(storage)
    {
    }
    TValue Eval(TScriptContext &) const override { return *FStorage; }
    TValue *Address(TScriptContext &) const override { return FStorage; }

private:
    TValue *FStorage;
};

// An operand that is a variable or a constant: read in place, without a virtual call
// or a copy of its value.
class TLeafOperand
{
public:
    TLeafOperand() = default;
    // A leaf when node is a variable or a constant (null: none).
    explicit TLeafOperand(const TExprNode *node)
    {
        if (const auto *global = dynamic_cast<const TGlobalNode *>(node)) {
            FKind = TKind::Global;
            FSlot = global->Slot();
        } else if (const auto *local = dynamic_cast<const TLocalNode *>(node)) {
            FKind = TKind::Local;
            FSlot = local->Slot();
        } else if (const auto *constant = dynamic_cast<const TConstNode *>(node)) {
            FKind = TKind::Const;
            FConstant = &constant->Value();
        }
    }
    bool IsLeaf() const { return FKind != TKind::None; }
    // The operand's value as it is now; only for leaves.
    const TValue &Read(const TScriptContext &ctx) const
    {
        switch (FKind) {
        case TKind::Global:
            return ctx.Globals[FSlot];
        case TKind::Local:
            return ctx.Frame[FSlot];
        default:
            return *FConstant;
        }
    }

private:
    enum class TKind : std::uint8_t { None, Global, Local, Const };
    TKind FKind = TKind::None;
    int FSlot = 0;
    const TValue *FConstant = nullptr; // the constant node's value (the node is kept)
};

// Evaluates argument expressions into a small buffer without allocating.
class TArgBuffer
{
public:
    TArgBuffer(TScriptContext &ctx, const std::vector<TExprPtr> &args);
    ~TArgBuffer();
    TArgBuffer(const TArgBuffer &) = delete;
    TArgBuffer &operator=(const TArgBuffer &) = delete;
    TScriptArgs Args() const { return TScriptArgs(FData, FCount); }

private:
    static constexpr int InlineCount = 6;
    // Raw room for the usual few arguments: only the values given are constructed.
    alignas(TValue) unsigned char FInline[InlineCount * sizeof(TValue)];
    std::vector<TValue> FMore;
    TValue *FData = nullptr;
    int FCount = 0;
    int FConstructed = 0;
};

class THostPropGetNode final : public TExprNode
{
public:
    THostPropGetNode(int row, int col, const THostProperty *prop, std::vector<TExprPtr> indexes)
        : TExprNode(row, col)
        , FProp(prop)
        , FIndexes(std::move(indexes))
    {
    }
    TValue Eval(TScriptContext &ctx) const override;

private:
    const THostProperty *FProp;
    std::vector<TExprPtr> FIndexes;
};

class THostCallNode final : public TExprNode
{
public:
    THostCallNode(int row, int col, const THostRoutine *routine, std::vector<TExprPtr> args)
        : TExprNode(row, col)
        , FRoutine(routine)
        , FArgs(std::move(args))
    {
    }
    TValue Eval(TScriptContext &ctx) const override
    {
        TArgBuffer buffer(ctx, FArgs);
        return FRoutine->Call(buffer.Args());
    }

private:
    const THostRoutine *FRoutine;
    std::vector<TExprPtr> FArgs;
};

class TScriptCallNode final : public TExprNode
{
public:
    TScriptCallNode(int row, int col, const TRoutine *routine, std::vector<TExprPtr> args)
        : TExprNode(row, col)
        , FRoutine(routine)
        , FArgs(std::move(args))
    {
    }
    TValue Eval(TScriptContext &ctx) const override;

private:
    const TRoutine *FRoutine;
    std::vector<TExprPtr> FArgs; // by-reference arguments are evaluated for their address
};

class TRoutineRefNode final : public TExprNode
{
public:
    TRoutineRefNode(int row, int col, int index)
        : TExprNode(row, col)
        , FIndex(index)
    {
    }
    TValue Eval(TScriptContext &) const override { return TValue::Routine(FIndex); }

private:
    int FIndex;
};

enum class TBinaryOp {
    Add,
    Sub,
    Mul,
    Divide,
    IntDiv,
    Mod,
    And,
    Or,
    Xor,
    Shl,
    Shr,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    In
};

// A binary operator node; integer and float operands take a fast path.
TExprPtr MakeBinaryNode(TBinaryOp op, int row, int col, TExprPtr left, TExprPtr right);

// "and" / "or" on booleans evaluate the right side only when it matters.
class TShortCircuitNode final : public TExprNode
{
public:
    TShortCircuitNode(int row, int col, bool isOr, TExprPtr left, TExprPtr right)
        : TExprNode(row, col)
        , FIsOr(isOr)
        , FLeft(std::move(left))
        , FRight(std::move(right))
    {
    }
    TValue Eval(TScriptContext &ctx) const override;

private:
    bool FIsOr;
    TExprPtr FLeft;
    TExprPtr FRight;
};

class TNotNode final : public TExprNode
{
public:
    TNotNode(int row, int col, TExprPtr operand)
        : TExprNode(row, col)
        , FOperand(std::move(operand))
    {
    }
    TValue Eval(TScriptContext &ctx) const override { return ValueNot(FOperand->Eval(ctx)); }

private:
    TExprPtr FOperand;
};

class TNegateNode final : public TExprNode
{
public:
    TNegateNode(int row, int col, TExprPtr operand)
        : TExprNode(row, col)
        , FOperand(std::move(operand))
    {
    }
    TValue Eval(TScriptContext &ctx) const override
    {
        TValue v = FOperand->Eval(ctx);
        if (v.IsFloat())
            return TValue(-v.RawFloat());
        return ValueNegate(v);
    }

private:
    TExprPtr FOperand;
};

// "[a, b, c..d]": an array value; ranges expand to their members.
class TSetNode final : public TExprNode
{
public:
    struct TItem {
        TExprPtr From;
        TExprPtr To; // null for a single element
    };
    TSetNode(int row, int col, std::vector<TItem> items)
        : TExprNode(row, col)
        , FItems(std::move(items))
    {
    }
    TValue Eval(TScriptContext &ctx) const override;

private:
    std::vector<TItem> FItems;
};

// "a[i, j]": an array element or a character of a string.
class TIndexNode final : public TExprNode
{
public:
    TIndexNode(int row, int col, TExprPtr base, std::vector<TExprPtr> indexes)
        : TExprNode(row, col)
        , FBase(std::move(base))
        , FIndexes(std::move(indexes))
    {
    }
    TValue Eval(TScriptContext &ctx) const override;
    TValue *Address(TScriptContext &ctx) const override;
    // Assigns to the element (a character for strings).
    void Assign(TScriptContext &ctx, TValue value) const;

private:
    TExprPtr FBase;
    std::vector<TExprPtr> FIndexes;
};

// "obj.Name", "obj.Name(args)" and "obj.Name[indexes]" on an object of a host class.
class TMemberNode final : public TExprNode
{
public:
    TMemberNode(
        int row, int col, TExprPtr object, QString name, std::vector<TExprPtr> args, bool indexed)
        : TExprNode(row, col)
        , FObject(std::move(object))
        , FName(std::move(name))
        , FArgs(std::move(args))
        , FIndexed(indexed)
    {
    }
    TValue Eval(TScriptContext &ctx) const override;
    void Assign(TScriptContext &ctx, const TValue &value) const;

private:
    const TClassMember &Resolve(const TValue &object, void *&self) const;
    TValue CallMethod(TScriptContext &ctx, const TClassMember &m, const TValue &object,
        const TScriptArgs &args) const;

    TExprPtr FObject;
    QString FName;
    std::vector<TExprPtr> FArgs;
    bool FIndexed;
};

// A name inside "with X do": X's member when X's class has one (a run-time question:
// values carry their class), else what the name means outside the statement
// (Fallback; null when it means nothing there).
class TWithNameNode final : public TExprNode
{
public:
    TWithNameNode(
        int row, int col, TExprPtr object, QString name, TExprPtr member, TExprPtr fallback)
        : TExprNode(row, col)
        , FObject(std::move(object))
        , FName(std::move(name))
        , FMember(std::move(member))
        , FFallback(std::move(fallback))
    {
    }
    TValue Eval(TScriptContext &ctx) const override
    {
        return UsesMember(ctx) ? FMember->Eval(ctx) : FFallback->Eval(ctx);
    }
    TValue *Address(TScriptContext &ctx) const override
    {
        return UsesMember(ctx) ? nullptr : FFallback->Address(ctx);
    }
    bool UsesMember(TScriptContext &ctx) const
    {
        if (!FFallback)
            return true;
        const TValue object = FObject->Eval(ctx);
        return object.IsObject() && object.ObjectClass()->FindMember(FName);
    }

private:
    TExprPtr FObject;
    QString FName;
    TExprPtr FMember;
    TExprPtr FFallback;
};

class TConstructNode final : public TExprNode
{
public:
    TConstructNode(int row, int col, const TScriptClass *cls, std::vector<TExprPtr> args)
        : TExprNode(row, col)
        , FClass(cls)
        , FArgs(std::move(args))
    {
    }
    TValue Eval(TScriptContext &ctx) const override;

private:
    const TScriptClass *FClass;
    std::vector<TExprPtr> FArgs;
};

// "obj is TClass" and "obj as TClass".
class TIsNode final : public TExprNode
{
public:
    TIsNode(int row, int col, TExprPtr object, const TScriptClass *cls, bool isAs)
        : TExprNode(row, col)
        , FObject(std::move(object))
        , FClass(cls)
        , FAs(isAs)
    {
    }
    TValue Eval(TScriptContext &ctx) const override;

private:
    TExprPtr FObject;
    const TScriptClass *FClass;
    bool FAs;
};

// Conversion to the declared type of a variable on assignment.
enum class TTypeKind : std::uint8_t { Variant, Integer, Float, String, Boolean };
TValue ConvertTo(TTypeKind kind, TValue value);
inline bool HasTypeKind(TTypeKind kind, const TValue &v)
{
    switch (kind) {
    case TTypeKind::Integer:
        return v.IsInteger();
    case TTypeKind::Float:
        return v.IsFloat();
    case TTypeKind::String:
        return v.IsString();
    case TTypeKind::Boolean:
        return v.IsBoolean();
    case TTypeKind::Variant:
        break;
    }
    return true;
}

class TConvertNode final : public TExprNode
{
public:
    TConvertNode(TTypeKind kind, TExprPtr operand)
        : TExprNode(operand->Row, operand->Col)
        , FKind(kind)
        , FOperand(std::move(operand))
    {
    }
    TValue Eval(TScriptContext &ctx) const override
    {
        return ConvertTo(FKind, FOperand->Eval(ctx));
    }

private:
    TTypeKind FKind;
    TExprPtr FOperand;
};

// ------------------------------------------------------------------ statements

// Assignment to a variable (local, global, var parameter, host variable).
class TAssignVarNode final : public TStmtNode
{
public:
    TAssignVarNode(int row, int col, int source, TExprPtr target, TExprPtr value)
        : TStmtNode(row, col, source)
        , FTarget(std::move(target))
        , FValue(std::move(value))
    {
    }
    TFlow Exec(TScriptContext &ctx) const override
    {
        TValue v = FValue->Eval(ctx);
        *FTarget->Address(ctx) = std::move(v);
        return TFlow::Normal;
    }

private:
    TExprPtr FTarget;
    TExprPtr FValue;
};

class TAssignGlobalNode final : public TStmtNode
{
public:
    TAssignGlobalNode(
        int row, int col, int source, int slot, TExprPtr value, TTypeKind type = TTypeKind::Variant)
        : TStmtNode(row, col, source)
        , FSlot(slot)
        , FType(type)
        , FValue(std::move(value))
    {
    }
    TFlow Exec(TScriptContext &ctx) const override
    {
        TValue v = FValue->Eval(ctx);
        if (FType != TTypeKind::Variant && !HasTypeKind(FType, v))
            v = ConvertTo(FType, std::move(v));
        ctx.Globals[FSlot] = std::move(v);
        return TFlow::Normal;
    }

private:
    int FSlot;
    TTypeKind FType; // the declared type of the variable: values are converted to it
    TExprPtr FValue;
};

class TAssignLocalNode final : public TStmtNode
{
public:
    TAssignLocalNode(
        int row, int col, int source, int slot, TExprPtr value, TTypeKind type = TTypeKind::Variant)
        : TStmtNode(row, col, source)
        , FSlot(slot)
        , FType(type)
        , FValue(std::move(value))
    {
    }
    TFlow Exec(TScriptContext &ctx) const override
    {
        TValue v = FValue->Eval(ctx);
        if (FType != TTypeKind::Variant && !HasTypeKind(FType, v))
            v = ConvertTo(FType, std::move(v));
        ctx.Frame[FSlot] = std::move(v);
        return TFlow::Normal;
    }

private:
    int FSlot;
    TTypeKind FType; // the declared type of the variable: values are converted to it
    TExprPtr FValue;
};

class TAssignHostPropNode final : public TStmtNode
{
public:
    TAssignHostPropNode(int row, int col, int source, const THostProperty *prop,
        std::vector<TExprPtr> indexes, TExprPtr value)
        : TStmtNode(row, col, source)
        , FProp(prop)
        , FIndexes(std::move(indexes))
        , FValue(std::move(value))
    {
    }
    TFlow Exec(TScriptContext &ctx) const override;

private:
    const THostProperty *FProp;
    std::vector<TExprPtr> FIndexes;
    TExprPtr FValue;
};

// A scalar host property set to a value; the value lives in the node when it is a
// constant (the usual "X:=100;" of a translated NC line), which keeps long
// programs small.
class TAssignHostScalarNode final : public TStmtNode
{
public:
    TAssignHostScalarNode(int row, int col, int source, const THostProperty *prop, TExprPtr value);
    TFlow Exec(TScriptContext &ctx) const override;

private:
    const THostProperty *FProp;
    TExprPtr FValue; // null when the value is the constant
    TLeafOperand FLeaf; // FValue when it is a variable
    TValue FConstant;
};

// A host procedure called as a statement.
class THostCallStmtNode final : public TStmtNode
{
public:
    THostCallStmtNode(
        int row, int col, int source, const THostRoutine *routine, std::vector<TExprPtr> args)
        : TStmtNode(row, col, source)
        , FRoutine(routine)
        , FArgs(std::move(args))
    {
    }
    TFlow Exec(TScriptContext &ctx) const override
    {
        if (FArgs.empty()) {
            // The usual "Execute;" of a translated NC line: nothing to evaluate.
            FRoutine->Call(TScriptArgs());
            return TFlow::Normal;
        }
        TArgBuffer buffer(ctx, FArgs);
        FRoutine->Call(buffer.Args());
        return TFlow::Normal;
    }

private:
    const THostRoutine *FRoutine;
    std::vector<TExprPtr> FArgs;
};

class TAssignIndexNode final : public TStmtNode
{
public:
    TAssignIndexNode(
        int row, int col, int source, std::unique_ptr<TIndexNode> target, TExprPtr value)
        : TStmtNode(row, col, source)
        , FTarget(std::move(target))
        , FValue(std::move(value))
    {
    }
    TFlow Exec(TScriptContext &ctx) const override
    {
        FTarget->Assign(ctx, FValue->Eval(ctx));
        return TFlow::Normal;
    }

private:
    std::unique_ptr<TIndexNode> FTarget;
    TExprPtr FValue;
};

class TAssignMemberNode final : public TStmtNode
{
public:
    TAssignMemberNode(
        int row, int col, int source, std::unique_ptr<TMemberNode> target, TExprPtr value)
        : TStmtNode(row, col, source)
        , FTarget(std::move(target))
        , FValue(std::move(value))
    {
    }
    TFlow Exec(TScriptContext &ctx) const override
    {
        FTarget->Assign(ctx, FValue->Eval(ctx));
        return TFlow::Normal;
    }

private:
    std::unique_ptr<TMemberNode> FTarget;
    TExprPtr FValue;
};

// An assignment whose target is a name inside "with X do" (see TWithNameNode).
class TWithAssignNode final : public TStmtNode
{
public:
    TWithAssignNode(int row, int col, int source, TExprPtr object, QString name, TStmtPtr member,
        TStmtPtr fallback)
        : TStmtNode(row, col, source)
        , FObject(std::move(object))
        , FName(std::move(name))
        , FMember(std::move(member))
        , FFallback(std::move(fallback))
    {
    }
    TFlow Exec(TScriptContext &ctx) const override
    {
        const TValue object = FObject->Eval(ctx);
        return object.IsObject() && object.ObjectClass()->FindMember(FName) ? FMember->Exec(ctx)
                                                                            : FFallback->Exec(ctx);
    }

private:
    TExprPtr FObject;
    QString FName;
    TStmtPtr FMember;
    TStmtPtr FFallback;
};

// "with X do S": X is evaluated once into a hidden variable the body's names consult.
class TWithNode final : public TStmtNode
{
public:
    TWithNode(int row, int col, int source, int slot, bool local, TExprPtr object, TStmtPtr body)
        : TStmtNode(row, col, source)
        , FSlot(slot)
        , FLocal(local)
        , FObject(std::move(object))
        , FBody(std::move(body))
    {
    }
    TFlow Exec(TScriptContext &ctx) const override;

private:
    int FSlot;
    bool FLocal;
    TExprPtr FObject;
    TStmtPtr FBody;
};

class TExprStmtNode final : public TStmtNode
{
public:
    TExprStmtNode(int row, int col, int source, TExprPtr expr)
        : TStmtNode(row, col, source)
        , FExpr(std::move(expr))
    {
    }
    TFlow Exec(TScriptContext &ctx) const override
    {
        FExpr->Eval(ctx);
        return TFlow::Normal;
    }

private:
    TExprPtr FExpr;
};

class TBlockNode final : public TStmtNode
{
public:
    TBlockNode(int row, int col, int source, std::vector<TStmtPtr> body)
        : TStmtNode(row, col, source)
        , FBody(std::move(body))
    {
    }
    TFlow Exec(TScriptContext &ctx) const override { return ExecList(ctx, FBody); }

private:
    std::vector<TStmtPtr> FBody;
};

class TIfNode final : public TStmtNode
{
public:
    TIfNode(int row, int col, int source, TExprPtr cond, TStmtPtr thenPart, TStmtPtr elsePart)
        : TStmtNode(row, col, source)
        , FCond(std::move(cond))
        , FThen(std::move(thenPart))
        , FElse(std::move(elsePart))
    {
    }
    TFlow Exec(TScriptContext &ctx) const override;

private:
    TExprPtr FCond;
    TStmtPtr FThen;
    TStmtPtr FElse;
};

class TWhileNode final : public TStmtNode
{
public:
    TWhileNode(int row, int col, int source, TExprPtr cond, TStmtPtr body)
        : TStmtNode(row, col, source)
        , FCond(std::move(cond))
        , FBody(std::move(body))
    {
    }
    TFlow Exec(TScriptContext &ctx) const override;

private:
    TExprPtr FCond;
    TStmtPtr FBody;
};

class TRepeatNode final : public TStmtNode
{
public:
    TRepeatNode(int row, int col, int source, std::vector<TStmtPtr> body, TExprPtr cond)
        : TStmtNode(row, col, source)
        , FBody(std::move(body))
        , FCond(std::move(cond))
    {
    }
    TFlow Exec(TScriptContext &ctx) const override;

private:
    std::vector<TStmtPtr> FBody;
    TExprPtr FCond;
};

class TForNode final : public TStmtNode
{
public:
    TForNode(int row, int col, int source, TExprPtr var, TExprPtr from, TExprPtr to, bool downto,
        TStmtPtr body)
        : TStmtNode(row, col, source)
        , FVar(std::move(var))
        , FFrom(std::move(from))
        , FTo(std::move(to))
        , FDownto(downto)
        , FBody(std::move(body))
    {
    }
    TFlow Exec(TScriptContext &ctx) const override;

private:
    TExprPtr FVar;
    TExprPtr FFrom;
    TExprPtr FTo;
    bool FDownto;
    TStmtPtr FBody;
};

class TCaseNode final : public TStmtNode
{
public:
    struct TLabel {
        TExprPtr From;
        TExprPtr To; // null: a single value
    };
    struct TBranch {
        std::vector<TLabel> Labels;
        TStmtPtr Body;
    };
    TCaseNode(int row, int col, int source, TExprPtr selector, std::vector<TBranch> branches,
        TStmtPtr elsePart)
        : TStmtNode(row, col, source)
        , FSelector(std::move(selector))
        , FBranches(std::move(branches))
        , FElse(std::move(elsePart))
    {
    }
    TFlow Exec(TScriptContext &ctx) const override;

private:
    TExprPtr FSelector;
    std::vector<TBranch> FBranches;
    TStmtPtr FElse;
};

class TFlowNode final : public TStmtNode
{
public:
    TFlowNode(int row, int col, int source, TFlow flow)
        : TStmtNode(row, col, source)
        , FFlow(flow)
    {
    }
    TFlow Exec(TScriptContext &) const override { return FFlow; }

private:
    TFlow FFlow;
};

// "Exit(value)": stores the result, then leaves the routine.
class TExitNode final : public TStmtNode
{
public:
    TExitNode(int row, int col, int source, int resultSlot, TExprPtr value)
        : TStmtNode(row, col, source)
        , FResultSlot(resultSlot)
        , FValue(std::move(value))
    {
    }
    TFlow Exec(TScriptContext &ctx) const override
    {
        if (FValue)
            ctx.Frame[FResultSlot] = FValue->Eval(ctx);
        return TFlow::Exit;
    }

private:
    int FResultSlot;
    TExprPtr FValue;
};

class TTryExceptNode final : public TStmtNode
{
public:
    struct THandler {
        const TScriptClass *Class = nullptr;
        TExprPtr Var; // where "on E:" stores the exception; may be null
        TStmtPtr Body;
    };
    TTryExceptNode(int row, int col, int source, std::vector<TStmtPtr> body,
        std::vector<THandler> handlers, std::vector<TStmtPtr> otherwise, bool hasOn, bool hasElse)
        : TStmtNode(row, col, source)
        , FBody(std::move(body))
        , FHandlers(std::move(handlers))
        , FOtherwise(std::move(otherwise))
        , FHasOn(hasOn)
        , FHasElse(hasElse)
    {
    }
    TFlow Exec(TScriptContext &ctx) const override;

private:
    TFlow Handle(TScriptContext &ctx, const EScriptRaise &raised) const;

    std::vector<TStmtPtr> FBody;
    std::vector<THandler> FHandlers;
    std::vector<TStmtPtr> FOtherwise; // the plain except part, or the "else" of "on" handlers
    bool FHasOn;
    bool FHasElse;
};

class TTryFinallyNode final : public TStmtNode
{
public:
    TTryFinallyNode(
        int row, int col, int source, std::vector<TStmtPtr> body, std::vector<TStmtPtr> final)
        : TStmtNode(row, col, source)
        , FBody(std::move(body))
        , FFinal(std::move(final))
    {
    }
    TFlow Exec(TScriptContext &ctx) const override;

private:
    std::vector<TStmtPtr> FBody;
    std::vector<TStmtPtr> FFinal;
};

class TRaiseNode final : public TStmtNode
{
public:
    TRaiseNode(int row, int col, int source, TExprPtr value)
        : TStmtNode(row, col, source)
        , FValue(std::move(value))
    {
    }
    TFlow Exec(TScriptContext &ctx) const override;

private:
    TExprPtr FValue; // null: re-raise the exception being handled
};

// "Inc(x[, n])" and "Dec(x[, n])".
class TIncNode final : public TStmtNode
{
public:
    TIncNode(int row, int col, int source, TExprPtr var, TExprPtr delta, bool decrement)
        : TStmtNode(row, col, source)
        , FVar(std::move(var))
        , FDelta(std::move(delta))
        , FDecrement(decrement)
    {
    }
    TFlow Exec(TScriptContext &ctx) const override;

private:
    TExprPtr FVar;
    TExprPtr FDelta; // null: 1
    bool FDecrement;
};

// "SetLength(a, n)" on an array or string variable.
class TSetLengthNode final : public TStmtNode
{
public:
    TSetLengthNode(int row, int col, int source, TExprPtr var, TExprPtr length)
        : TStmtNode(row, col, source)
        , FVar(std::move(var))
        , FLength(std::move(length))
    {
    }
    TFlow Exec(TScriptContext &ctx) const override;

private:
    TExprPtr FVar;
    TExprPtr FLength;
};

// Calls a script routine with argument values; var parameters refer to the
// caller's array elements.
TValue CallRoutine(TScriptContext &ctx, const TRoutine &routine, TValue *args, int count);

// Turns any error thrown inside a script run into the exception a handler sees.
EScriptRaise ToScriptException(TScriptContext &ctx, std::exception_ptr error);
