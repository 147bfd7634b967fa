#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "report/cipher.h"
#include "tests/reader/reader_scratch.h"
#include "tests/reader/store/postgres_server.h"
#include "tests/reader/store/store_rows.h"

// dorvex-read --store run on enciphered reports in a scratch folder, against each engine: a SQLite
// file in the folder, or a new database of a PostgreSQL server of the tests' own (started once for
// all the tests of a suite, stopped at its end).
class StoreTest : public ReaderScratch, public ::testing::WithParamInterface<std::string> {
protected:
    StoreTest() : ReaderScratch("dorvex-store-test") { environment = {{"DORVEX_REPORT_KEY", kKey}}; }

    static void SetUpTestSuite()
    {
        std::string whyNot;
        if (std::optional<std::filesystem::path> programs = PostgresServer::ServerPrograms(whyNot)) {
            serverFolder = std::filesystem::temp_directory_path() / ("dorvex-store-pg-" + std::to_string(::getpid()));
            std::filesystem::remove_all(serverFolder);
            server = std::make_unique<PostgresServer>(*programs, serverFolder);
            if (!server->Failure().empty())
                whyNot = "the PostgreSQL server of the tests did not start: " + server->Failure();
        }
        skipPostgres = whyNot;
    }
    static void TearDownTestSuite()
    {
        server.reset();
        std::error_code ignored;
        std::filesystem::remove_all(serverFolder, ignored);
    }

    void SetUp() override
    {
        if (GetParam() == "postgresql" && !skipPostgres.empty())
            GTEST_SKIP() << skipPostgres;
    }

    bool OnPostgres() const { return GetParam() == "postgresql"; }

    // A new, empty store of the engine.
    std::string NewStore()
    {
        if (OnPostgres())
            return server->Uri(server->NewDatabase());
        return (folder / ("store-" + std::to_string(++stores_) + ".db")).string();
    }

    std::string Save(const std::string& name, const std::string& plain, const std::string& key = kKey)
    {
        std::filesystem::create_directories((folder / name).parent_path());
        return WriteFile(name, EncryptReport(plain, key, "", "SHA1"));
    }

    ReaderResult Run(const std::vector<std::string>& args) { return RunReaderWith(args, "", false); }

    std::vector<std::string> Rows(const std::string& store, const std::string& sql) { return QueryRows(store, sql); }

    static inline std::unique_ptr<PostgresServer> server;
    static inline std::filesystem::path serverFolder;
    static inline std::string skipPostgres;

private:
    int stores_ = 0;
};

inline std::string EngineName(const ::testing::TestParamInfo<std::string>& info)
{
    return info.param;
}
