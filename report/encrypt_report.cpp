#include "report/cipher.h"

#include "report/cipher_state.h"
#include "report/report_key_text.h"

// Kept apart from the rest of the cipher so that only programs that encipher reports carry the key.
std::string EncryptReport(std::string_view plain, std::string_view keyText, std::string_view iv,
                          std::string_view digestName)
{
    CipherState state;
    state.Initialise(keyText.empty() ? ReportKeyText() : keyText, iv, digestName);
    return state.Encipher(plain);
}
