#pragma once
// Run-time errors that several libraries raise with the same meaning. One definition
// each, so that a handler catches the same class whichever library raised it.

#include "Common/EkCommon.h"

// A text or value that does not convert, or an object assigned from one whose class
// it cannot take.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// An object or value of a kind the caller cannot take: "Invalid class typecast".
class EInvalidCast : public Exception
{
public:
    EInvalidCast();
};
