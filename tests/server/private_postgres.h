#pragma once
// A PostgreSQL server of the test's own (scripts/private-postgres), in a temporary folder,
// reached by its socket there, ended by its PID. Without PostgreSQL installed, none is started
// and the tests that need it skip.
#include <libpq-fe.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace tavlik::server::testing {

class PrivatePostgres {
public:
    PrivatePostgres() {
        char folder[] = "/tmp/tavlik_pg_XXXXXX";
        if (::mkdtemp(folder) == nullptr) return;
        folder_ = folder;
        // The server may run as the postgres user, who must reach its folder.
        ::chmod(folder, 0755);
        start();
    }
    ~PrivatePostgres() {
        stop(SIGTERM);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    PrivatePostgres(const PrivatePostgres&) = delete;
    PrivatePostgres& operator=(const PrivatePostgres&) = delete;

    bool running() const { return pid_ > 0; }
    const std::string& why() const { return why_; }

    void start() {
        const std::string script = std::string(TAVLIK_SOURCE_DIR) + "/scripts/private-postgres";
        const std::string data = folder_ + "/pg";
        const std::string log = folder_ + "/log";
        pid_ = ::fork();
        if (pid_ == 0) {
            std::freopen(log.c_str(), "a", stdout);
            std::freopen(log.c_str(), "a", stderr);
            ::execl("/bin/bash", "bash", script.c_str(), data.c_str(), "5432", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                why_ = "scripts/private-postgres ended (see " + log + ")";
                return;
            }
            if (PGconn* probe = PQconnectdb(uri("postgres").c_str()); probe != nullptr) {
                const bool ok = PQstatus(probe) == CONNECTION_OK;
                PQfinish(probe);
                if (ok) return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        stop(SIGKILL);
        why_ = "PostgreSQL did not start in 60 s";
    }
    void stop(int signal) {
        if (pid_ <= 0) return;
        ::kill(pid_, signal);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    std::string uri(const std::string& database) const {
        return "postgresql://tavlik@/" + database + "?host=" + folder_ + "/pg&port=5432";
    }
    // A database of its own for one test.
    std::string freshDatabase() {
        const std::string name = "t" + std::to_string(++databases_);
        PGconn* admin = PQconnectdb(uri("postgres").c_str());
        PQclear(PQexec(admin, ("CREATE DATABASE " + name).c_str()));
        PQfinish(admin);
        return uri(name);
    }

private:
    std::string folder_;
    std::string why_;
    pid_t pid_ = -1;
    int databases_ = 0;
};

}  // namespace tavlik::server::testing
