#pragma once
// The content of each item element of the XML workpiece format, in writing order, run
// for writing or reading through a TXmlFieldIO. Children ("elements") and the
// workpiece's panel are the caller's.

class TItemBase;
class TXmlFieldIO;

// The fields of Item's element (the current element of IO).
void XmlItemFields(TXmlFieldIO &IO, TItemBase &Item);
