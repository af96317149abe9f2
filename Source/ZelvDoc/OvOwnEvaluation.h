#pragma once
// The evaluation a workpiece read on its own (outside a document, as the file filters
// return it) gets for as long as this object lives: its expressions, each loop pass
// included, evaluated against its own parameter variables, as the document reader and
// the generator evaluate them. Exporters then write every pass of a loop with its own
// values. Declare it after the item it serves, so that it ends first.

#include <memory>

class TItemBase;
class TSimpleVariables;

class TOwnEvaluation
{
public:
    explicit TOwnEvaluation(TItemBase &Item);
    ~TOwnEvaluation();
    TOwnEvaluation(const TOwnEvaluation &) = delete;
    TOwnEvaluation &operator=(const TOwnEvaluation &) = delete;

private:
    TItemBase &FItem;
    std::unique_ptr<TSimpleVariables> FContext;
    bool FPushed = false;
};
