#pragma once
#include <libpq-fe.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The rows a query gives in a store, each as its columns joined by "|" (NULL as "NULL"): what the
// tests compare, the same for both engines.
inline std::vector<std::string> QueryRows(const std::string& destination, const std::string& sql)
{
    std::vector<std::string> rows;
    if (destination.starts_with("postgresql://")) {
        // The `unique_ptr` deleters free the connection and the result on every exit, the throw
        // included. A failed connection is not checked on its own: a query on it does not give
        // `PGRES_TUPLES_OK`, so the throw below reports it.
        std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectdb(destination.c_str()), PQfinish);
        std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(connection.get(), sql.c_str()), PQclear);
        // Only a row-returning result passes; a statement without rows also throws here.
        if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
            throw std::runtime_error(sql + ": " + PQerrorMessage(connection.get()));
        for (int row = 0; row < PQntuples(result.get()); ++row) {
            std::string text;
            for (int column = 0; column < PQnfields(result.get()); ++column)
                text += (column ? "|" : "") +
                        std::string(PQgetisnull(result.get(), row, column) ? "NULL" : PQgetvalue(result.get(), row, column));
            rows.push_back(text);
        }
        return rows;
    }
    sqlite3* database = nullptr;
    // The open's return code is not read. A failed open shows up at prepare, whose message comes
    // from `sqlite3_errmsg`.
    sqlite3_open_v2(destination.c_str(), &database, SQLITE_OPEN_READONLY, nullptr);
    // Taking ownership right after the open closes the handle even when prepare throws.
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> owned(database, sqlite3_close);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sql + ": " + sqlite3_errmsg(database));
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> query(statement, sqlite3_finalize);
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        std::string text;
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            // `sqlite3_column_text` gives numbers as text and a null pointer for SQL NULL, which
            // is written as "NULL".
            const unsigned char* value = sqlite3_column_text(statement, column);
            text += (column ? "|" : "") + std::string(value ? reinterpret_cast<const char*>(value) : "NULL");
        }
        rows.push_back(text);
    }
    // The loop ends at the first code that is not a row. Anything other than `SQLITE_DONE` is a
    // step error and throws instead of returning partial rows.
    if (step != SQLITE_DONE)
        throw std::runtime_error(sql + ": " + sqlite3_errmsg(database));
    return rows;
}
