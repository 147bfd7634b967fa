#include "checks/stages.h"
// Placeholder until the stage is written.
void DumpIniFiles(TfrmMain&) {}
