#pragma once
// Registers every item class of the document model with the item registry. Static
// libraries drop self-registering objects, so programs and readers call this once
// before they read a document; it is idempotent.
void RegisterOvItemTypes();
