#pragma once
// The configuration pages of this library.

// Registers the pages of this library with the page registry, in the dialog's order:
// "Editor", "Umgebungspfade", "Grundplatte", "Farbeinstellungen", "Druckereinstellungen",
// "Maschinen", "Arbeitslisten", "Dxf-Import / Export". A page whose settings page was not
// created is not shown.
void RegisterStandardGlbCfgFrames();
