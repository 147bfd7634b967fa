#pragma once
#include <string>

class TfrmMain;

// Proves in a target folder that this user can create a folder and a file there and remove them
// again, writing every step and a verdict to the report. A target that existed before is left in
// place; a leftover test folder is neither written into nor removed.
void RunWriteTest(TfrmMain& form, const std::wstring& target);
