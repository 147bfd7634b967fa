#pragma once
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

// A PostgreSQL server of the tests' own: a cluster made with initdb in a scratch folder, listening
// only on a Unix socket there, run as an unprivileged user (the server refuses root: the "postgres"
// user Debian's package makes, else "nobody"), stopped and removed at the end. Its superuser
// connects without a password; the role "clerk" needs the password "clerk-password".
class PostgresServer {
public:
    // Nothing when the machine has no PostgreSQL server; whyNot then says why.
    static std::optional<std::filesystem::path> ServerPrograms(std::string& whyNot)
    {
        std::error_code error;
        std::optional<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error))
            if (std::filesystem::exists(entry.path() / "bin" / "initdb") && (!found || entry.path() > *found))
                found = entry.path() / "bin";
        if (!found)
            whyNot = "no PostgreSQL server on this machine (/usr/lib/postgresql/*/bin/initdb; Debian's postgresql "
                     "package, which scripts/install-deps.sh installs)";
        return found;
    }

    PostgresServer(const std::filesystem::path& programs, const std::filesystem::path& folder)
        : programs_(programs), folder_(folder)
    {
        std::filesystem::create_directories(folder_);
        superUser_ = ::getpwuid(::geteuid())->pw_name;
        if (::geteuid() == 0) {
            const passwd* user = ::getpwnam("postgres");
            if (!user)
                user = ::getpwnam("nobody");
            superUser_ = user->pw_name;
            runAs_ = "runuser -u " + superUser_ + " -- ";
            if (::chown(folder_.c_str(), user->pw_uid, user->pw_gid) != 0)
                failure_ = "the scratch folder cannot be given to the server's user";
        }
        const std::string data = (folder_ / "data").string();
        Shell(programs_ / "initdb", "-D " + Quoted(data) + " -A trust -E UTF8 --no-locale >" +
                                        Quoted((folder_ / "initdb.log").string()) + " 2>&1");
        // The superuser without a password; every other role with its password.
        Shell("sh", "-c " + Quoted("printf 'local all all scram-sha-256\\n' > " + Quoted(data + "/pg_hba.conf") +
                                   " && sed -i '1i local all " + SuperUser() + " trust' " +
                                   Quoted(data + "/pg_hba.conf")));
        Start();
        if (started_)
            Psql("postgres", "CREATE ROLE clerk LOGIN PASSWORD 'clerk-password'");
    }

    void Start()
    {
        Shell(programs_ / "pg_ctl", "-D " + Quoted((folder_ / "data").string()) + " -w -l " +
                                        Quoted((folder_ / "server.log").string()) + " -o " +
                                        Quoted("-c listen_addresses='' -k " + folder_.string()) + " start");
        started_ = failure_.empty();
    }
    ~PostgresServer()
    {
        if (started_)
            Shell(programs_ / "pg_ctl", "-D " + Quoted((folder_ / "data").string()) + " -w -m immediate stop");
    }

    // Empty when the server runs; else what failed.
    const std::string& Failure() const { return failure_; }

    const std::string& SuperUser() const { return superUser_; }

    // A URI for a database on this server as the user.
    std::string Uri(const std::string& database, const std::string& user = "") const
    {
        return "postgresql:///" + database + "?host=" + folder_.string() + "&user=" + (user.empty() ? SuperUser() : user);
    }

    void Psql(const std::string& database, const std::string& sql)
    {
        Shell(programs_ / "psql",
              "-q -v ON_ERROR_STOP=1 " + Quoted(Uri(database)) + " -c " + Quoted(sql) + " >/dev/null");
    }

    // A new empty database owned by the superuser, granted to clerk.
    std::string NewDatabase()
    {
        const std::string name = "store_" + std::to_string(++databases_);
        Psql("postgres", "CREATE DATABASE " + name);
        Psql(name, "GRANT ALL ON SCHEMA public TO clerk");
        return name;
    }

    // Stops the server at once, as a crash or a lost network would.
    void Stop()
    {
        Shell(programs_ / "pg_ctl", "-D " + Quoted((folder_ / "data").string()) + " -w -m immediate stop");
        started_ = false;
    }

private:
    static std::string Quoted(const std::string& text)
    {
        std::string quoted = "'";
        for (char c : text)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }

    void Shell(const std::filesystem::path& program, const std::string& arguments)
    {
        if (!failure_.empty())
            return;
        const std::string command = runAs_ + Quoted(program.string()) + " " + arguments;
        if (std::system(command.c_str()) != 0)
            failure_ = "failed: " + command;
    }

    std::filesystem::path programs_;
    std::filesystem::path folder_;
    std::string superUser_;  // the server's user, its superuser too
    std::string runAs_;
    std::string failure_;
    bool started_ = false;
    int databases_ = 0;
};
