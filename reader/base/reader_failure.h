#pragma once
#include <string>

#include "reader/base/exit_status.h"

// A failure that ends the reader's run with its exit status (a ReaderExit) and message.
struct ReaderFailure {
    int status;
    std::string message;
};
