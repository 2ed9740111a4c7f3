#pragma once
// A PulseAudio server of the test's own (scripts/private-pulse: its own folder and socket, a
// null sink at 48000 Hz mono, shared memory off so that a proxy may sit in front).
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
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

    // The server stops answering anything, as a stalled desktop's does, and goes on again.
    void stall() const { server_->send(SIGSTOP); }
    void goOn() const { server_->send(SIGCONT); }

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

}  // namespace tavlik::sound::fixtures
