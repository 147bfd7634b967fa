// Enciphers a plain-text report with a build's report key, as Dorvex.exe saves one. The sample
// rules' test reports are made with it at build time: the tree holds them as plain text, since the
// key is a setting of each build and never part of the tree.
//   dorvex-encipher-report KEY_FILE PLAIN_REPORT ENCIPHERED_REPORT [PLAIN_REPORT ENCIPHERED_REPORT]...
// Several pairs in one call: the benchmarks encipher thousands of reports, and a process each cost
// more than the enciphering on a loaded machine.
// The key file is read as dorvex-read's --key-file is. A host tool: the Windows build runs the
// native build's copy.
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "reader/base/reader_failure.h"
#include "reader/cli/report_key_source.h"
#include "report/cipher.h"

namespace {

std::string ReadBytes(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open \"" + name + "\"");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& name, const std::string& bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        throw std::runtime_error("cannot write \"" + name + "\"");
}

std::string KeyOfFile(const std::string& keyFile)
{
    ReaderOptions options;
    options.keyFile = keyFile;
    return FindReportKey(options, [](const std::string&) { return std::nullopt; }, "");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || argc % 2 != 0) {
        std::cerr << "usage: dorvex-encipher-report KEY_FILE PLAIN_REPORT ENCIPHERED_REPORT "
                     "[PLAIN_REPORT ENCIPHERED_REPORT]...\n";
        return 2;
    }
    try {
        const std::string key = KeyOfFile(argv[1]);
        // The same key digest and vector as the program's own save.
        for (int pair = 2; pair < argc; pair += 2)
            WriteBytes(argv[pair + 1], EncryptReport(ReadBytes(argv[pair]), key, "", "SHA1"));
    } catch (const ReaderFailure& failure) {
        std::cerr << "dorvex-encipher-report: " << failure.message << "\n";
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "dorvex-encipher-report: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
