#pragma once
// The script library "OvSinumerikTypes": what the machine builder's manual-mode and
// soft-key scripts may reach of the control — the PLC through the program's PLC module
// and the live-state data objects — and nothing else. A script names the unit in its
// uses list to see it.

class TScriptHost;
class TPlcModuleHandler;

// Registers the unit with the engine's host. Plc is the program's PLC module (the
// global "PlcModuleHandler" of the unit and the object scripts are given as "Plc").
void RegisterOvSinumerikTypesLibrary(TScriptHost &Host, TPlcModuleHandler &Plc);
