#pragma once
// Binds the console items of a workpiece document to the machine's real consoles, in the
// order of their positions counted from the board's placement edge: from an edge on the
// right the last item takes the console at the edge and the others count down to the
// first console; from an edge on the left the first item takes the first console that
// reaches the edge and the others count up. The item being edited keeps its console and
// uses none; items left over when the consoles run out keep theirs. No widgets.

class IConsoleServer;
class IEdgeFactory;
class IEditableZelvDoc;

// Nothing without a console server with consoles, a board item or an edge.
void AssignDocConsoles(IEditableZelvDoc &Doc, IConsoleServer *Server, IEdgeFactory *Edges);
