#pragma once
// The items of the server program on the generic item server: the ready and sync
// flags, the alarm state, the NC state and user data, and the special items of the
// installation's definition file, in that order. Quality is good while the data
// objects are connected, uncertain (last value) while not; the two flags are always good.

class TOpcItemServer;
class TSinumerikServerCore;

inline constexpr char SinumerikVendorInfo[] = "Tarvik Orvano OPC Server Sinumerik";

void DefineSinumerikItems(TOpcItemServer &server, TSinumerikServerCore &core);
