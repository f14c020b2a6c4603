// A stub base per interface the simulation implements (sim/classes/stubs/): each slot
// answers E_NOTIMPL with its out-parameter emptied, so that a simulated class writes only
// the slots it simulates. ClassObject derives from the stub of each of its faces (StubOf).
#pragma once

#include "sim/classes/stubs/data_transfer.h"
#include "sim/classes/stubs/foundation.h"
#include "sim/classes/stubs/launcher.h"
#include "sim/classes/stubs/search.h"
#include "sim/classes/stubs/storage.h"
#include "sim/classes/stubs/stub_of.h"
