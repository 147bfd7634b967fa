#include "checks/stages.h"
// Placeholder until the stage is written.
SpecialFolder CheckWritePrivileges(TfrmMain&) { return {}; }
