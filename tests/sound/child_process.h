#pragma once
// A program run beside the tests or the measurements (a sound server, a recorder).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace tavlik::sound::fixtures {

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

    // SIGSTOP and SIGCONT: a child that stops answering, and goes on.
    void send(int signal) const {
        if (pid_ > 0) ::kill(pid_, signal);
    }

    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::kill(pid_, SIGCONT);  // a stopped child ends only once it runs
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

}  // namespace tavlik::sound::fixtures
