#pragma once
#include <optional>
#include <string>

#include "reader/base/opened_file.h"

// The files a run reads (the reports, the key file, the rules files), each by its identity as it
// was opened, with what the messages call it ("the report "…""), so that no output is ever written
// over one, whatever path the output is given. One run at a time: RunReader starts it afresh and
// empties it at its end.
// Safe from several threads (the comparison reads its two reports at once).
namespace files_read {

// Forgets every file: a run begins or has ended.
void StartRun();
void Add(const FileIdentity& identity, const std::string& description);
// What the run calls the file, when it reads it.
std::optional<std::string> Which(const FileIdentity& identity);

}  // namespace files_read
