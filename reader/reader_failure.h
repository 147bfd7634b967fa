#pragma once
#include <string>

// A failure that ends the reader's run with its exit status (a ReaderExit) and message.
struct ReaderFailure {
    int status;
    std::string message;
};
