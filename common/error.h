#pragma once
#include <exception>
#include <string>

// The program's ordinary error: a failure that carries a message text. Stages catch it where they
// can turn it into a report line; the verification run's trap catches whatever escapes them.
class Error : public std::exception {
public:
    explicit Error(std::wstring message);
    const std::wstring& message() const noexcept { return message_; }
    // ASCII rendering of the message for std::exception users (tests, the reader's stderr).
    const char* what() const noexcept override { return narrow_.c_str(); }

private:
    std::wstring message_;
    std::string narrow_;
};
