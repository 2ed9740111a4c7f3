#include "e2e/pty_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace tavlik::e2e {
namespace {

// libvterm reports the SGR colour index (ANSI order: black red green yellow blue magenta cyan
// white, then the bright eight); the game thinks in PC colours (black blue green cyan red
// magenta brown grey, then the bright eight).
constexpr std::array<int, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};

int pcColour(const VTermColor& colour) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour) ||
        !VTERM_COLOR_IS_INDEXED(&colour)) {
        return -1;
    }
    const int index = colour.indexed.idx;
    if (index >= 16) return -1;
    return kAnsiToPc[static_cast<std::size_t>(index % 8)] + (index >= 8 ? 8 : 0);
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Written to the slave side after the program has ended: output passes the pty in order, so
// once the marker is read, everything the program wrote has been read too. libvterm ignores
// an unknown OSC string, so the marker leaves the screen alone.
constexpr std::string_view kEndMarker = "\x1b]7777;tavlik-e2e-end\x07";

[[noreturn]] void execGame(const Launch& launch) {
    for (const int ignored : launch.ignoredAtStart) signal(ignored, SIG_IGN);
    if (launch.term.empty()) {
        unsetenv("TERM");
    } else {
        setenv("TERM", launch.term.c_str(), 1);
    }
    unsetenv("COLUMNS");
    unsetenv("LINES");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(launch.binary.c_str()));
    for (const auto& argument : launch.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(launch.binary.c_str(), argv.data());
    _exit(127);
}

// Plays the user's shell: leads the terminal's session and runs the game in a process group of
// its own in the foreground, as job control does. Only so can the game stop itself on SIGTSTP
// (the kernel ignores a stop for an orphaned process group). Passes on how the game ended.
[[noreturn]] void runShell(int slave, int pidPipe, const Launch& launch) {
    if (login_tty(slave) != 0) _exit(126);
    // Some tests end the game with core-dumping signals, which the shell passes on by dying of
    // them too: no core files left behind.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const pid_t game = fork();
    if (game < 0) _exit(126);
    if (game == 0) {
        close(pidPipe);
        setpgid(0, 0);
        signal(SIGTTOU, SIG_IGN);
        tcsetpgrp(STDIN_FILENO, getpid());
        signal(SIGTTOU, SIG_DFL);
        execGame(launch);
    }
    // A hang-up goes to the session leader: stay to pass on how the game ended.
    signal(SIGHUP, SIG_IGN);
    setpgid(game, game);
    if (write(pidPipe, &game, sizeof game) != sizeof game) _exit(126);
    close(pidPipe);
    int status = 0;
    while (waitpid(game, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        signal(WTERMSIG(status), SIG_DFL);
        kill(getpid(), WTERMSIG(status));
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
}

}  // namespace

PtySession::PtySession(const Launch& launch) : rows_(launch.rows), columns_(launch.columns) {
    vterm_ = vterm_new(rows_, columns_);
    vterm_set_utf8(vterm_, 1);
    vterm_output_set_callback(vterm_, &PtySession::onTerminalReply, this);
    screen_ = vterm_obtain_screen(vterm_);
    // A light terminal, black on white, where what the program leaves in the terminal's own
    // colours shows as such.
    VTermColor black{};
    VTermColor white{};
    vterm_color_rgb(&black, 0, 0, 0);
    vterm_color_rgb(&white, 255, 255, 255);
    vterm_state_set_default_colors(vterm_obtain_state(vterm_), &black, &white);
    vterm_screen_enable_altscreen(screen_, 1);
    static const VTermScreenCallbacks callbacks = {
        nullptr, nullptr, nullptr, &PtySession::onTermProp, nullptr, nullptr, nullptr, nullptr};
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_reset(screen_, 1);
    if (!launch.initialScreen.empty()) {
        vterm_input_write(vterm_, launch.initialScreen.data(), launch.initialScreen.size());
    }

    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(columns_);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
        throw std::runtime_error("openpty failed");
    }
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    int pidPipe[2];
    if (pipe2(pidPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    child_ = fork();
    if (child_ < 0) throw std::runtime_error("fork failed");
    if (child_ == 0) {
        close(master_);
        close(pidPipe[0]);
        runShell(slave_, pidPipe[1], launch);
    }
    // Through syscall(): glibc 2.36's <sys/pidfd.h> declares pidfd_open without C linkage.
    childExit_ = static_cast<int>(syscall(SYS_pidfd_open, child_, 0));
    close(pidPipe[1]);
    const ssize_t got = read(pidPipe[0], &game_, sizeof game_);
    close(pidPipe[0]);
    if (got != sizeof game_) throw std::runtime_error("the game did not start");
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtySession::~PtySession() {
    if (!exitStatus_) {
        kill(game_, SIGKILL);
        int status = 0;
        waitpid(child_, &status, 0);
    }
    if (master_ >= 0) close(master_);
    close(slave_);
    if (childExit_ >= 0) close(childExit_);
    vterm_free(vterm_);
}

int PtySession::onTermProp(VTermProp prop, VTermValue* value, void* self) {
    auto* session = static_cast<PtySession*>(self);
    if (prop == VTERM_PROP_CURSORVISIBLE) session->cursorVisible_ = value->boolean != 0;
    if (prop == VTERM_PROP_ALTSCREEN) session->alternateScreen_ = value->boolean != 0;
    return 1;
}

// Answers to the program's queries (cursor position, device attributes) go back as a real
// terminal would send them.
void PtySession::onTerminalReply(const char* bytes, std::size_t length, void* self) {
    auto* session = static_cast<PtySession*>(self);
    if (session->master_ >= 0) session->type(std::string_view(bytes, length));
}

void PtySession::type(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(master_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                pollfd master{master_, POLLOUT | POLLIN, 0};
                // Not from inside pump(): libvterm is not re-entrant.
                if (poll(&master, 1, 100) > 0 && (master.revents & POLLIN) != 0 && !pumping_) {
                    pump(0ms);
                }
                continue;
            }
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void PtySession::sendSignal(int signal) { kill(game_, signal); }

bool PtySession::stopped() const {
    std::ifstream stat("/proc/" + std::to_string(game_) + "/stat");
    std::string line;
    std::getline(stat, line);
    // pid (name) state ...: the name may hold anything, so look after its last ')'.
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T';
}

void PtySession::closeWindow() {
    close(master_);
    master_ = -1;
}

std::optional<long> PtySession::residentKiB() const {
    std::ifstream status("/proc/" + std::to_string(game_) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    }
    return std::nullopt;
}

void PtySession::resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    vterm_set_size(vterm_, rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size);  // the kernel signals the foreground process group
}

bool PtySession::pump(std::chrono::milliseconds wait, std::string* copy) {
    // Once the shell has been reaped its pidfd stays readable: leave it out then.
    std::array<pollfd, 2> events = {pollfd{master_, POLLIN, 0}, pollfd{childExit_, POLLIN, 0}};
    const nfds_t watched = (exitStatus_ || childExit_ < 0) ? 1 : 2;
    if (poll(events.data(), watched, static_cast<int>(wait.count())) <= 0) return false;
    bool readSome = false;
    std::array<char, 65536> buffer{};
    pumping_ = true;
    for (;;) {
        const ssize_t n = read(master_, buffer.data(), buffer.size());
        if (n <= 0) break;
        readSome = true;
        const auto length = static_cast<std::size_t>(n);
        vterm_input_write(vterm_, buffer.data(), length);
        bytesWritten_ += length;
        if (copy) copy->append(buffer.data(), length);
    }
    pumping_ = false;
    return readSome;
}

void PtySession::reapIfExited() {
    if (exitStatus_) return;
    int status = 0;
    if (waitpid(child_, &status, WNOHANG) == child_) exitStatus_ = status;
}

void PtySession::readRemainingOutput() {
    if (outputComplete_) return;
    const ssize_t written = write(slave_, kEndMarker.data(), kEndMarker.size());
    std::string seen;
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (written > 0 && seen.find(kEndMarker) == std::string::npos &&
           std::chrono::steady_clock::now() < end) {
        pump(20ms, &seen);
    }
    if (seen.find(kEndMarker) != std::string::npos) bytesWritten_ -= kEndMarker.size();
    outputComplete_ = true;
}

bool PtySession::waitUntil(const std::function<bool()>& condition,
                           std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (condition()) return true;
        reapIfExited();
        if (exitStatus_) {
            readRemainingOutput();
            return condition();
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left <= 0ms) return condition();
        pump(std::min(left, std::chrono::milliseconds(20)));
    }
}

std::optional<int> PtySession::waitForExit(std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        reapIfExited();
        if (exitStatus_) {
            readRemainingOutput();
            return exitStatus_;
        }
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        pump(20ms);
    }
}

TerminalCell PtySession::cell(int row, int column) const {
    VTermScreenCell raw{};
    if (!vterm_screen_get_cell(screen_, VTermPos{row, column}, &raw)) return {};
    TerminalCell out;
    const uint32_t first = raw.chars[0];
    out.glyph = (first == 0 || first == static_cast<uint32_t>(-1)) ? U' ' : char32_t{first};
    out.colour = pcColour(raw.fg);
    out.background = pcColour(raw.bg);
    out.blink = raw.attrs.blink != 0;
    return out;
}

std::string PtySession::rowText(int row) const {
    std::string text;
    for (int column = 0; column < columns_; ++column) appendUtf8(text, cell(row, column).glyph);
    return text;
}

std::string PtySession::screenDump() const {
    std::string dump = alternateScreen_ ? "[alternate screen]\n" : "[normal screen]\n";
    for (int row = 0; row < rows_; ++row) {
        dump += '|';
        dump += rowText(row);
        dump += "|\n";
    }
    return dump;
}

CursorPosition PtySession::cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
    return {position.row, position.col};
}

termios PtySession::lineSettings() const {
    termios settings{};
    tcgetattr(slave_, &settings);
    return settings;
}

bool saneLineSettings(const termios& settings) {
    return (settings.c_lflag & ECHO) != 0 && (settings.c_lflag & ICANON) != 0;
}

}  // namespace tavlik::e2e
