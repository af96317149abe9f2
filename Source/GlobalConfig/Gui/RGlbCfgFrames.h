#pragma once
// The configuration pages of this library.

// Registers "Editor", "Umgebungspfade", "Grundplatte", "Druckereinstellungen" and
// "Maschinen" with
// the page registry, for the global configuration's pages.
void RegisterStandardGlbCfgFrames();
