#pragma once
// Puts the modules around the job list into their loader steps in place of the
// stand-ins: the console front end, laser control, the three barcode modules and the two
// laser devices. (Table control and the job list take their steps from the main program,
// which chooses how programs reach the control.)

class TdmBarcodeHandlerModule;
class TdmBarcodeModule;
class TdmBarcodeSerialModule;
class TdmConsoleFrontModule;
class TdmLaserControlModule;
class TdmMrBeamSupportModule;
class TdmZLaserSupportModule;

// The instances the loader creates in those steps (null before and after).
extern TdmConsoleFrontModule *dmConsoleFrontModule;
extern TdmLaserControlModule *dmLaserControlModule;
extern TdmBarcodeModule *dmBarcodeModule;
extern TdmBarcodeSerialModule *dmBarcodeSerialModule;
extern TdmBarcodeHandlerModule *dmBarcodeHandlerModule;
extern TdmMrBeamSupportModule *dmMrBeamSupportModule;
extern TdmZLaserSupportModule *dmZLaserSupportModule;

void RegisterJoblistPeripheryModules();
