#pragma once
// Registers the visual-style handlers of the program once, in the order standard
// controls, pack controls, code memo: the code memo's handler is asked first.

void InstallVisualStyleHandlers();
