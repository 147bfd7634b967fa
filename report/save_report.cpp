#include "report/save_report.h"
// Placeholder until saving is written.
bool SaveReport(TfrmMain&) { return true; }
