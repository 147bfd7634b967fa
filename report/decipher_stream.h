#pragma once
#include <memory>
#include <string>
#include <string_view>

class CipherState;

// Reads a report's cipher bytes back piece by piece, so that a report of any size is deciphered in
// little memory. The pieces' results, followed by Finish's, are exactly what DecryptReport gives
// for all the bytes at once; the key, vector and digest name are as there.
class DecipherStream {
public:
    DecipherStream(std::string_view keyText, std::string_view iv, std::string_view digestName);
    ~DecipherStream();
    DecipherStream(const DecipherStream&) = delete;
    DecipherStream& operator=(const DecipherStream&) = delete;

    // The plain bytes of every whole block completed by these cipher bytes. Up to 15 bytes wait,
    // since the last, partial block of a report is read by another rule. The view lasts until the
    // next call.
    std::string_view Update(std::string_view cipher);
    // The plain bytes of the last, partial block (none when the length is a multiple of 16).
    std::string_view Finish();

private:
    std::unique_ptr<CipherState> state_;
    std::string waiting_;
    std::string plain_;
};
