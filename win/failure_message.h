#pragma once
#include <string>

// The text that stands for the failure being handled; call it only inside a catch block. An Error
// gives its own message, an allocation failure "Not enough memory", any other standard exception
// its description, and anything else a fixed text, so no failure reaches the user without words.
std::wstring CurrentFailureMessage();
