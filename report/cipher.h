#pragma once
#include <string>
#include <string_view>

// The report cipher: AES in CBC mode over whole blocks, with a tail rule that adds no padding, so
// the cipher bytes are exactly as long as the plain bytes. Byte strings are std::string.
//
// Key: the digest name "MD5" or "SHA1" (exactly, case-sensitive) hashes the key text; any other
// name uses the key text's bytes raw. The key must hold 1 to 32 bytes ("Invalid key size"
// otherwise); it is padded with zero bytes to 16, 24 or 32 bytes, which picks AES-128, -192 or -256.
// Vector: the first 16 bytes of the iv argument, or, when it is empty, the zero block enciphered
// with the key. Failures are thrown as Error.

// Enciphers plain bytes. An empty key text means the program's own key, ReportKeyText().
std::string EncryptReport(std::string_view plain, std::string_view keyText, std::string_view iv,
                          std::string_view digestName);

// Reads cipher bytes back. The reading side has no built-in key: the key text is used as given.
// A wrong key gives bytes of the same length and no error; the format cannot tell.
std::string DecryptReport(std::string_view cipher, std::string_view keyText, std::string_view iv,
                          std::string_view digestName);

// The MD5 (16 bytes) or SHA-1 (20 bytes) digest of the key text; asHex gives upper-case hexadecimal.
std::string DigestKeyMD5(std::string_view keyText, bool asHex);
std::string DigestKeySHA1(std::string_view keyText, bool asHex);

// Upper-case hexadecimal digits of value, left-padded with "0" to width (0 alone gives no digits).
std::string ByteToHex(unsigned char value, int width);
