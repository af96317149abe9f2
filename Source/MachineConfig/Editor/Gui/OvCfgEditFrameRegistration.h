#pragma once
// Puts the configuration edit frames into the frame registry at program start, and the
// unit and tool classes the editor offers into the aggregate and tool factory lists,
// in the order the kind lists show them; takes them out again at the end.

void RegisterConfigEditFrames();
void UnregisterConfigEditFrames();
