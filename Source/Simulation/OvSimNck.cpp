#include "Simulation/OvSimNck.h"

void TSimNckBase::DoG0()
{
    if (FSimHandler != nullptr)
        FSimHandler->DoG0();
}

void TSimNckBase::DoG1()
{
    if (FSimHandler != nullptr)
        FSimHandler->DoG1();
}

void TSimNckBase::DoG2()
{
    if (FSimHandler != nullptr)
        FSimHandler->DoG2();
}

void TSimNckBase::DoG3()
{
    if (FSimHandler != nullptr)
        FSimHandler->DoG3();
}

void TSimNckBase::DoRet()
{
    if (FSimHandler != nullptr)
        FSimHandler->DoRet();
}

void TSimNckBase::DoWait(int Ms)
{
    if (FSimHandler != nullptr)
        FSimHandler->DoWait(Ms);
}

void TSimNckBase::ResetState()
{
    FSrcLineNr = 1;
    FUseInch = FDefUseInch;
}
