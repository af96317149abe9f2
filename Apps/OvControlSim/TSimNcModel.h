#pragma once
// The variables of the NC service that the front end and the server read, write or
// link, with their defaults.

class TSimVariableStore;

void LoadSimNcDefaults(TSimVariableStore &store);
