/*
 * Listens on a Unix socket and relays each client to the real server from a thread of its own. One
 * thread accepts; each connection's thread waits out the delay, connects to the server and copies
 * bytes until either end closes or fails. The waiting loops wake at short intervals to look at a
 * shared stop flag. The destructor sets that flag and joins the threads before the socket and the
 * members they use go away.
 */
#pragma once
// A socket in front of a sound server's that answers each connection only after a delay, as a
// server that is starting or busy does, then passes the bytes both ways. Ancillary data
// (credentials, passed descriptors) does not pass: the server behind it must not offer shared
// memory. Used by the sound tests and bench/measure.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <list>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace tavlik::sound::fixtures {

class DelayedProxy {
public:
    DelayedProxy(std::string serverSocket, std::filesystem::path ownSocket, std::chrono::milliseconds delay)
        : server_(std::move(serverSocket)), path_(std::move(ownSocket)), delay_(delay) {
        // A socket file left at this path would make the bind fail.
        std::filesystem::remove(path_);
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = addressOf(path_.string());
        if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0) {
            throw std::system_error(errno, std::generic_category(), "the proxy's socket " + path_.string());
        }
        // Started last, when the socket already listens and every member the thread uses, the
        // mutex and the list among them, has been built.
        acceptor_ = std::thread([this] { acceptAll(); });
    }
    ~DelayedProxy() {
        stop_ = true;
        // The acceptor ends first, so no connection can be added while the list is joined. The
        // connection threads never take the mutex, so holding it during the joins cannot block
        // them.
        acceptor_.join();
        const std::lock_guard lock(mutex_);
        for (auto& connection : connections_) connection.join();
        ::close(listener_);
        std::filesystem::remove(path_);
    }
    // The running threads hold a pointer to this object, so it must stay the only one.
    DelayedProxy(const DelayedProxy&) = delete;
    DelayedProxy& operator=(const DelayedProxy&) = delete;

    // For PULSE_SERVER.
    std::string address() const { return "unix:" + path_.string(); }
    // Counts connections as they are accepted, including those still waiting and those whose
    // server cannot be reached.
    int connectionsSeen() const { return seen_.load(); }

private:
    static constexpr int kPollMs = 20;  // how soon a stop is noticed

    static sockaddr_un addressOf(const std::string& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // One byte is held back so that the path stays zero-terminated.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        return address;
    }

    void acceptAll() {
        while (!stop_) {
            pollfd incoming{listener_, POLLIN, 0};
            // Polling with a timeout, rather than blocking in accept, lets the loop see the stop
            // flag when no client comes.
            if (::poll(&incoming, 1, kPollMs) != 1) continue;
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            ++seen_;
            const std::lock_guard lock(mutex_);
            connections_.emplace_back([this, client] { serve(client); });
        }
    }

    // The client is already connected and merely gets no answer; what it sends meanwhile waits in
    // the socket. The wait goes in steps of 20 ms, so a delay of 50 ms lasts about 60. If the
    // server refuses, the client is closed without a reply.
    void serve(int client) {
        const auto answerAt = std::chrono::steady_clock::now() + delay_;
        while (!stop_ && std::chrono::steady_clock::now() < answerAt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
        }
        const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = addressOf(server_);
        if (!stop_ && ::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            forward(client, server);
        }
        ::close(server);
        ::close(client);
    }

    void forward(int client, int server) {
        std::array<char, 65536> buffer{};
        while (!stop_) {
            std::array<pollfd, 2> ends{{{client, POLLIN, 0}, {server, POLLIN, 0}}};
            if (::poll(ends.data(), ends.size(), kPollMs) <= 0) continue;
            for (std::size_t i = 0; i < ends.size(); ++i) {
                // A hang-up or an error is also reported here, and the read below then turns it
                // into the end of the connection.
                if (ends[i].revents == 0) continue;
                const ssize_t count = ::read(ends[i].fd, buffer.data(), buffer.size());
                // What comes from one end goes to the other, index 0 to 1 and 1 to 0. End of file
                // in one direction ends both.
                if (count <= 0 || !sendAll(ends[1 - i].fd, buffer.data(), static_cast<std::size_t>(count))) return;
            }
        }
    }

    static bool sendAll(int fd, const char* bytes, std::size_t count) {
        while (count > 0) {
            // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a closed
            // peer an error return instead of a SIGPIPE that would kill the process.
            const ssize_t sent = ::send(fd, bytes, count, MSG_NOSIGNAL);
            if (sent <= 0) return false;
            bytes += sent;
            count -= static_cast<std::size_t>(sent);
        }
        return true;
    }

    const std::string server_;
    const std::filesystem::path path_;
    const std::chrono::milliseconds delay_;
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<int> seen_{0};
    std::thread acceptor_;
    std::mutex mutex_;
    // Finished threads stay listed until the destructor joins them.
    std::list<std::thread> connections_;
};

}  // namespace tavlik::sound::fixtures
