/*
 * Runs the game once with chosen standard streams and collects its wait status, its output and the
 * state of the terminal afterwards. The child wires its end of each stream to descriptors 0 to 2
 * and executes the binary, while the parent drains output and error until the child is reaped or
 * the deadline passes. A pipe reports its end by end of file; a terminal does not, as the parent
 * holds the slave open, so a marker written after the child has gone shows where its output stops.
 */
#include "e2e/plain_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace tavlik::e2e {
namespace {

// Holds no newline, which the terminal could turn into CR LF and so hide the marker from the
// search.
constexpr std::string_view kEndMarker = "<tavlik-e2e-end>";

// Appends what can be read now; returns false at end of file or error.
bool readAvailable(int fd, std::string& into) {
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t n = read(fd, buffer.data(), buffer.size());
        if (n > 0) {
            into.append(buffer.data(), static_cast<std::size_t>(n));
            continue;
        }
        // EAGAIN means the stream is open but empty for now. The descriptor must be non-blocking,
        // or the loop would hang in read once the data ran out.
        return n < 0 && errno == EAGAIN;
    }
}

void makeNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Closes nothing itself: runWithStreams closes each end by hand, as the parent must drop the write
// ends long before it finishes reading.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
        read = fds[0];
        write = fds[1];
    }
};

}  // namespace

PlainRunResult runWithStreams(const std::vector<std::string>& arguments, Stream input, Stream output,
                              std::chrono::milliseconds deadline) {
    int master = -1;
    int slave = -1;
    // One pty serves both streams if both are terminals.
    if ((input == Stream::Terminal || output == Stream::Terminal) &&
        openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        throw std::runtime_error("openpty failed");
    }
    const int null = open("/dev/null", O_RDWR);
    Pipe inPipe;
    Pipe outPipe;
    Pipe errPipe;
    auto childEnd = [&](Stream stream, int pipeEnd) {
        return stream == Stream::Null ? null : stream == Stream::Terminal ? slave : pipeEnd;
    };
    const int childInput = childEnd(input, inPipe.read);  // never written: the program reads EOF
    const int childOutput = childEnd(output, outPipe.write);

    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        setsid();  // no controlling terminal: the program must not find the tester's one
        dup2(childInput, 0);
        dup2(childOutput, 1);
        dup2(errPipe.write, 2);
        setenv("TERM", "xterm-256color", 1);
        std::vector<char*> argv{const_cast<char*>(TAVLIK_BINARY)};
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        // Drops the child's copies of the pipe ends too; holding inPipe.write open itself, the
        // program would never see end of file on its input.
        closefrom(3);
        execv(TAVLIK_BINARY, argv.data());
        _exit(127);
    }
    close(inPipe.read);
    close(inPipe.write);
    close(outPipe.write);
    // While the parent held a write end, the error pipe would never reach end of file and the loop
    // below would run to the deadline.
    close(errPipe.write);
    makeNonBlocking(outPipe.read);
    makeNonBlocking(errPipe.read);
    if (master >= 0) makeNonBlocking(master);

    PlainRunResult result;
    const int outputSource = output == Stream::Terminal ? master : outPipe.read;
    bool outputOpen = output != Stream::Null;
    bool errorOpen = true;
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        // poll skips a negative descriptor, so a finished stream no longer wakes it. The 20 ms
        // limit lets the child's exit be noticed even when nothing arrives.
        std::array<pollfd, 2> fds{pollfd{outputOpen ? outputSource : -1, POLLIN, 0},
                                  pollfd{errorOpen ? errPipe.read : -1, POLLIN, 0}};
        poll(fds.data(), fds.size(), 20);
        if (outputOpen && output == Stream::Pipe) {
            outputOpen = readAvailable(outputSource, result.standardOutput);
        } else if (outputOpen) {
            // The result is dropped: a terminal stays open here until the marker step.
            readAvailable(outputSource, result.standardOutput);
        }
        if (errorOpen) errorOpen = readAvailable(errPipe.read, result.standardError);
        int status = 0;
        if (!result.status && waitpid(child, &status, WNOHANG) == child) result.status = status;
        if (result.status && !errorOpen && (!outputOpen || output == Stream::Terminal)) break;
    }
    // Leaves status empty, which tells the caller that the program outlived the deadline.
    if (!result.status) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    if (output == Stream::Terminal) {
        // Output passes the pty in order: once our marker is read, the program's is too.
        if (write(slave, kEndMarker.data(), kEndMarker.size()) > 0) {
            // A fresh deadline, so a call can take about twice the given time.
            const auto markerEnd = std::chrono::steady_clock::now() + deadline;
            while (result.standardOutput.find(kEndMarker) == std::string::npos &&
                   std::chrono::steady_clock::now() < markerEnd) {
                pollfd fd{master, POLLIN, 0};
                poll(&fd, 1, 20);
                readAvailable(master, result.standardOutput);
            }
        }
        // If the marker never came, find gives npos and substr keeps everything.
        result.standardOutput = result.standardOutput.substr(0, result.standardOutput.find(kEndMarker));
    }
    // Read only after the child is gone, so these are the settings it left behind.
    if (slave >= 0) {
        termios settings{};
        tcgetattr(slave, &settings);
        result.terminalStillSane = (settings.c_lflag & ECHO) && (settings.c_lflag & ICANON);
        close(slave);
        close(master);
    }
    close(outPipe.read);
    close(errPipe.read);
    close(null);
    return result;
}

}  // namespace tavlik::e2e
