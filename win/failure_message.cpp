/*
 * Turns the exception currently being handled into user text by rethrowing it and catching it by
 * kind; FromAnsi converts a standard exception's narrow description from the ANSI code page.
 */
#include "win/failure_message.h"

#include <windows.h>

#include <cstring>
#include <exception>
#include <new>

#include "common/error.h"

namespace {

constexpr wchar_t kUnexpectedFailure[] = L"Unexpected failure";

// The C++ runtime writes its descriptions in the ANSI code page (a system error's text included).
std::wstring FromAnsi(const char* text)
{
    // Reads at most 4096 bytes and leaves out the terminator, so the wide string carries no
    // trailing null.
    const int size = static_cast<int>(::strnlen(text, 4096));
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text, size, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text, size, wide.data(), length);
    return wide;
}

}  // namespace

std::wstring CurrentFailureMessage()
{
    try {
        // With no exception in flight, this bare rethrow ends the program through std::terminate.
        throw;
    } catch (const Error& e) {
        return e.message();
    } catch (const std::bad_alloc&) {
        return L"Not enough memory";
    } catch (const std::exception& e) {
        std::wstring text = FromAnsi(e.what());
        return text.empty() ? kUnexpectedFailure : text;
    } catch (...) {
        return kUnexpectedFailure;
    }
}
