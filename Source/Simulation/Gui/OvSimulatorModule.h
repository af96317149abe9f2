#pragma once
// The simulator module of the main program. At start-up, with the configuration loaded:
// registers the post-processors and the Sinumerik family's compiler factories with the
// simulator registry and puts the module into its loader step in place of the stub. The
// module shows the errors no view handles in a message box, and while it lives the
// registry follows the post-processor of the selected machine description.

void RegisterSimulatorModule();
