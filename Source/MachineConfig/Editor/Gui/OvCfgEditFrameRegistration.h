#pragma once
// Puts the configuration edit frames into the frame registry at program start, in the
// order the kind lists show them, and takes them out again at the end.

void RegisterConfigEditFrames();
void UnregisterConfigEditFrames();
