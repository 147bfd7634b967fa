#pragma once
#include <filesystem>

// An output's temporary file is removed when the reader is interrupted (SIGINT, SIGTERM and, off
// Windows, SIGHUP and SIGQUIT: Ctrl+C, a kill, a closed terminal, Ctrl+\), so that no temporary
// file is left behind; the signal then ends the reader as it would have.
// One file at a time: the reader writes one output file at once.
void RemoveOnInterrupt(const std::filesystem::path& temporary);
// The file is in place or already removed: an interrupt leaves it alone.
void KeepOnInterrupt();
