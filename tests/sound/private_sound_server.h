#pragma once
// A sound server of the test's own, PulseAudio's or PipeWire's pulse server
// (scripts/private-pulse, scripts/private-pipewire: a folder and socket of its own, a null sink
// "tavlik" at 48000 Hz mono), which a test can stall, kill and start again.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

enum class ServerKind { PulseAudio, PipeWire };

class PrivateSoundServer {
public:
    // Why a server of this kind cannot run here, if it cannot.
    static std::optional<std::string> missing(ServerKind kind) {
        const std::vector<const char*> programs =
            kind == ServerKind::PulseAudio
                ? std::vector<const char*>{"pulseaudio", "parec"}
                : std::vector<const char*>{"pipewire", "wireplumber", "pipewire-pulse", "dbus-run-session", "parec"};
        for (const char* program : programs) {
            if (!onPath(program)) {
                return std::string("no ") + program + " installed (scripts/install-deps --test installs it)";
            }
        }
        return std::nullopt;
    }

    explicit PrivateSoundServer(ServerKind kind) : kind_(kind), folder_(scratchPath("server")) {
        std::filesystem::remove_all(folder_);
    }
    ~PrivateSoundServer() {
        server_.reset();
        std::filesystem::remove_all(folder_);
    }
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    std::string socket() const { return (folder_ / "native").string(); }
    std::string address() const { return "unix:" + socket(); }

    // Starts it (again); true once it takes connections and its sink is there.
    bool start() {
        const std::string script =
            kind_ == ServerKind::PulseAudio ? "/scripts/private-pulse" : "/scripts/private-pipewire";
        server_ =
            std::make_unique<Child>(std::vector<std::string>{"bash", TAVLIK_SOURCE_DIR + script, folder_.string()});
        return eventually([&] { return accepts() && sinkLoaded(); }, std::chrono::seconds(30));
    }
    // The server stops answering anything, as a stalled desktop's does, and goes on again.
    void stall() const { signalDaemons(SIGSTOP); }
    void goOn() const { signalDaemons(SIGCONT); }
    // The server dies at once, as in a crash.
    void kill() {
        signalDaemons(SIGKILL);
        server_.reset();
        std::filesystem::remove(socket());
    }

private:
    // PulseAudio is the script's own process; PipeWire's daemons are listed in DIR/pids.
    void signalDaemons(int signal) const {
        if (kind_ == ServerKind::PulseAudio) return server_->send(signal);
        std::ifstream pids(folder_ / "pids");
        for (pid_t pid = 0; pids >> pid;) ::kill(pid, signal);
    }
    bool sinkLoaded() const {
        // The command is the test's own: the address is a socket path in its private folder.
        const std::string command = "pactl --server=" + address() + " list short sinks 2>/dev/null | grep -q tavlik";
        return std::system(command.c_str()) == 0;  // NOLINT(cert-env33-c)
    }
    bool accepts() const {
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        socket().copy(address.sun_path, sizeof address.sun_path - 1);
        const bool connected = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(probe);
        return connected;
    }

    ServerKind kind_;
    std::filesystem::path folder_;
    std::unique_ptr<Child> server_;
};

}  // namespace tavlik::sound::fixtures
