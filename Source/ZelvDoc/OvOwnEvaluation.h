#pragma once
// The evaluation a workpiece read on its own (outside a document, as the file filters
// return it) gets for as long as this object lives: its expressions, each loop pass
// included, evaluated against its own parameter variables, as the document reader and
// the generator evaluate them. Exporters then write every pass of a loop with its own
// values. Declare it after the item it serves, so that it ends first. A name read and
// defined nowhere becomes a variable of value 0, unless CreateUnknownNames is false: then
// the expressions reading it fail and keep the values stored with them.

#include "Common/OvZelvDocVariables.h"

#include <memory>

class TItemBase;
class TSimpleVariables;

class TOwnEvaluation
{
public:
    explicit TOwnEvaluation(TItemBase &Item, bool CreateUnknownNames = true);
    ~TOwnEvaluation();
    TOwnEvaluation(const TOwnEvaluation &) = delete;
    TOwnEvaluation &operator=(const TOwnEvaluation &) = delete;

private:
    void Hook(TSimpleVariables *Context);
    void Release() noexcept;

    TItemBase &FItem;
    // Before the context, which refers to it until the context ends.
    TVariableList FDefaults;
    std::unique_ptr<TSimpleVariables> FContext;
    TVariableList *FNoCreation = nullptr;
    bool FPushed = false;
    bool FDefaultsPushed = false;
};
