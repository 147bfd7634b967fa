#include "checks/stages.h"
// Placeholder until the stage is written.
SpecialFolder CheckProgramVersions(TfrmMain&) { return {}; }
