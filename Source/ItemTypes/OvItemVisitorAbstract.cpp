/*
 * Defines the abstract visitor's defaulted constructor and destructor out of line.
 */
#include "ItemTypes/OvItemVisitorAbstract.h"

TItemVisitorAbstract::TItemVisitorAbstract() = default;

TItemVisitorAbstract::~TItemVisitorAbstract() = default;
