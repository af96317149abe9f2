/*
 * Gathers the registration functions of the item headers behind a single call.
 */
#include "ItemTypes/OvItemTypes.h"

#include "ItemTypes/OvItem3dPlaneTypes.h"
#include "ItemTypes/OvItemClampingTypes.h"
#include "ItemTypes/OvItemContourArc.h"
#include "ItemTypes/OvItemContourExtended.h"
#include "ItemTypes/OvItemContourTextTypes.h"
#include "ItemTypes/OvItemContourTypes.h"
#include "ItemTypes/OvItemDrillTypes.h"
#include "ItemTypes/OvItemGroupTypes.h"
#include "ItemTypes/OvItemIsoCodeTypes.h"
#include "ItemTypes/OvItemPocketTypes.h"

// Holds no guard of its own: a repeated call runs every function below again, so each of them must
// tolerate that. A new item header needs its registration added here.
void RegisterOvItemTypes()
{
    RegisterGroupItemTypes();
    RegisterOvItemDrillTypes();
    RegisterOvItemContourTypes();
    RegisterOvItemContourArc();
    RegisterOvItemContourExtended();
    RegisterOvItemContourTextTypes();
    RegisterOvItemIsoCodeTypes();
    RegisterOvItemPocketTypes();
    RegisterOvItemClampingTypes();
    RegisterOvItem3dPlaneTypes();
}
