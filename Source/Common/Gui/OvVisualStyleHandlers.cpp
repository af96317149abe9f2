/*
 * Registers the three visual-style handlers in a fixed order, adding one where the list holds none
 * of its type yet, so repeated calls leave the list as it is.
 */
#include "Common/Gui/OvVisualStyleHandlers.h"

#include "Common/Gui/OvVisualStyleCommon.h"
#include "Common/Gui/OvVisualStyleRaize.h"
#include "Common/Gui/OvVisualStyleTMS.h"

void InstallVisualStyleHandlers()
{
    TVisualStyleHandlerList &handlers = VisualStyleHandlers();
    if (!handlers.Find<TVisualStyleCommon>())
        handlers.Add(std::make_unique<TVisualStyleCommon>());
    if (!handlers.Find<TVisualStyleRaize>())
        handlers.Add(std::make_unique<TVisualStyleRaize>());
    if (!handlers.Find<TVisualStyleTMS>())
        handlers.Add(std::make_unique<TVisualStyleTMS>());
}
