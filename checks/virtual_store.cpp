#include "checks/stages.h"
// Placeholder until the stage is written.
void CheckVirtualStore(TfrmMain&, const SpecialFolder&, const SpecialFolder&) {}
