#pragma once
#include <string>

#include "reader/base/reader_failure.h"

// The store cannot be opened, is of another schema, or a statement failed (the disk is full, the
// connection was lost): the run ends with kReaderStore; what was committed stays stored.
inline ReaderFailure StoreFailure(const std::string& destination, const std::string& why)
{
    return ReaderFailure{kReaderStore, "the store \"" + destination + "\": " + why};
}
