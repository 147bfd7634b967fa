#pragma once

class TfrmMain;

// Asks where to save the report, converts it to the ANSI code page, enciphers and writes it.
// True when written or when the user dismissed the dialog; false after a failure was shown.
bool SaveReport(TfrmMain& form);
