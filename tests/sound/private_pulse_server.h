#pragma once
// A PulseAudio server of the test's own (scripts/private-pulse: its own folder and socket, a
// null sink at 48000 Hz mono, shared memory off so that a proxy may sit in front), and a
// recording of everything played to it, taken from the null sink's monitor with parec.
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "sound_fixtures.h"

namespace tavlik::sound::fixtures {

inline bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (::access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// A child process running `argv`, its output to `outputPath` (or nowhere), ended with SIGTERM.
class Child {
public:
    explicit Child(std::vector<std::string> argv, const std::string& outputPath = "/dev/null") {
        // Everything the child needs is made before the fork: other threads may hold locks.
        std::vector<char*> args;
        for (auto& arg : argv) args.push_back(arg.data());
        args.push_back(nullptr);
        const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int nowhere = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(nowhere, STDIN_FILENO);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(nowhere, STDERR_FILENO);
            ::execvp(args[0], args.data());
            ::_exit(127);
        }
        ::close(out);
        ::close(nowhere);
    }
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

class PrivatePulseServer {
public:
    // Why these tests cannot run here, if they cannot.
    static std::optional<std::string> missing() {
        for (const char* program : {"pulseaudio", "parec"}) {
            if (!onPath(program)) {
                return std::string("no ") + program + " installed (scripts/install-deps --test installs it)";
            }
        }
        return std::nullopt;
    }

    PrivatePulseServer() : folder_(scratchPath("pa")) { std::filesystem::remove_all(folder_); }
    ~PrivatePulseServer() {
        server_.reset();
        std::filesystem::remove_all(folder_);
    }
    PrivatePulseServer(const PrivatePulseServer&) = delete;
    PrivatePulseServer& operator=(const PrivatePulseServer&) = delete;

    std::string socket() const { return (folder_ / "native").string(); }
    std::string address() const { return "unix:" + socket(); }

    // Starts it; true once it takes connections.
    bool start() {
        server_ = std::make_unique<Child>(
            std::vector<std::string>{"bash", TAVLIK_SOURCE_DIR "/scripts/private-pulse", "--no-shm", folder_.string()});
        return eventually([&] { return accepts(); }, std::chrono::seconds(20));
    }

private:
    bool accepts() const {
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        socket().copy(address.sun_path, sizeof address.sun_path - 1);
        const bool connected = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(probe);
        return connected;
    }

    std::filesystem::path folder_;
    std::unique_ptr<Child> server_;
};

// Everything the server's null sink plays from now on, as the sink has it.
class Recording {
public:
    explicit Recording(const PrivatePulseServer& server)
        : path_(scratchPath("recording")),
          parec_({"parec", "--server=" + server.address(), "--device=tavlik.monitor", "--raw", "--format=s16le",
                  "--rate=48000", "--channels=1", "--latency-msec=20"},
                 path_.string()) {}
    ~Recording() { std::filesystem::remove(path_); }
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    std::size_t bytesSoFar() const {
        std::error_code error;
        const auto size = std::filesystem::file_size(path_, error);
        return error ? 0 : static_cast<std::size_t>(size);
    }
    // The null sink plays silence while nothing else plays: bytes come once parec records.
    bool running() const {
        return eventually([&] { return bytesSoFar() > 0; }, std::chrono::seconds(20));
    }
    // Stops once `seconds` more of sound have come in, and returns all of it.
    std::vector<std::int16_t> stopAfter(double seconds) {
        const std::size_t wanted = bytesSoFar() + static_cast<std::size_t>(seconds * kSampleRate) * 2;
        eventually([&] { return bytesSoFar() >= wanted; }, std::chrono::seconds(20));
        parec_.stop();
        std::ifstream in(path_, std::ios::binary);
        return asSamples(std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }

private:
    std::filesystem::path path_;
    Child parec_;
};

}  // namespace tavlik::sound::fixtures
