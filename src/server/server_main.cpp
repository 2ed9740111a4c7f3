// tavlik-server: a hall of fame that replays every game it is sent and ranks only what the
// replay proves. With no options: 127.0.0.1:8080, SQLite in its own state folder.
//
//   tavlik-server [--listen ADDR:PORT] [--database postgresql://…|FILE] [--page FILE]
//                 [--verifiers N] [--per-address N] [--per-name N]
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "server/hall_service.h"
#include "server/store.h"

namespace {

using namespace tavlik::server;

// What the command line sets. An empty `database` or `page` means it was not given, and
// `readOptions` then looks for a default.
struct Options {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string database;
    std::string page;
    int connections = 16;  // to the database, shared by the request threads
    ServiceSettings settings;
};

// Kept apart from std::exception so that `main` can answer it with the usage text and exit status
// 2; faults while starting or serving give 1.
struct UsageError {
    std::string why;
};

[[noreturn]] void usage(const std::string& why) { throw UsageError{why}; }

// Reads a whole number between `least` and `most`, both included. `std::stoi` stops at the first
// character it cannot use, so `used` is compared with the length: "80x" uses 2 of 3 characters and
// is refused.
int number(const std::string& option, const std::string& text, int least, int most) {
    std::size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || value < least || value > most) {
        usage(option + " takes a number from " + std::to_string(least) + " to " + std::to_string(most));
    }
    return value;
}

// The state folder: systemd's StateDirectory, else the user's own.
std::filesystem::path stateFolder() {
    if (const char* given = secure_getenv("STATE_DIRECTORY"); given != nullptr && *given != '\0') {
        // The variable may list several folders with colons between them; "/var/lib/a:/var/lib/b"
        // gives "/var/lib/a". Without a colon the whole text is taken.
        const std::string first = std::string(given).substr(0, std::string(given).find(':'));
        return first;
    }
    std::filesystem::path base;
    // A relative path is passed over, and HOME is tried next.
    if (const char* xdg = secure_getenv("XDG_STATE_HOME"); xdg != nullptr && *xdg == '/') {
        base = xdg;
    } else if (const char* home = secure_getenv("HOME"); home != nullptr && *home == '/') {
        base = std::filesystem::path(home) / ".local/state";
    } else {
        usage("no state folder: set HOME, XDG_STATE_HOME or --database");
    }
    return base / "tavlik-server";
}

std::string defaultDatabase() {
    const auto folder = stateFolder();
    std::error_code error;
    // A folder that is there already is no error, so later starts pass here too.
    std::filesystem::create_directories(folder, error);
    if (error) usage("cannot make " + folder.string() + ": " + error.message());
    ::chmod(folder.c_str(), 0700);
    return (folder / "hall-of-fame.sqlite").string();
}

// The page of a build tree: build/web/tavlik.html beside build/<preset>/tavlik-server.
std::string defaultPage() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    // No page is not a fault: the empty name goes on to the service settings.
    if (error) return {};
    const auto page = self.parent_path().parent_path() / "web" / "tavlik.html";
    return std::filesystem::exists(page, error) ? page.string() : std::string();
}

// Takes the arguments in pairs, an option and then its value. An option given twice keeps its last
// value. A bad argument leaves through `usage`, so a returned `Options` has passed every check
// here.
Options readOptions(const std::vector<std::string>& arguments) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (i + 1 >= arguments.size()) usage(option + ": an option and its value are needed");
        const std::string& value = arguments[++i];
        if (option == "--listen") {
            // The last colon parts address from port, since an IPv6 address has colons of its own:
            // "[::1]:8080" gives "[::1]" and 8080. The brackets are then dropped, leaving "::1".
            const auto colon = value.rfind(':');
            if (colon == std::string::npos) usage("--listen takes ADDR:PORT");
            options.host = value.substr(0, colon);
            if (options.host.size() > 2 && options.host.front() == '[' && options.host.back() == ']') {
                options.host = options.host.substr(1, options.host.size() - 2);
            }
            options.port = number(option, value.substr(colon + 1), 0, 65535);
        } else if (option == "--database") {
            options.database = value;
        } else if (option == "--page") {
            options.page = value;
        } else if (option == "--verifiers") {
            options.settings.verifiers = number(option, value, 1, 256);
        } else if (option == "--connections") {
            options.connections = number(option, value, 1, 1000);
        } else if (option == "--per-address") {
            options.settings.perAddressPerMinute = number(option, value, 0, 1000000);
        } else if (option == "--per-name") {
            options.settings.perNamePerMinute = number(option, value, 0, 1000000);
        } else {
            usage("unknown option " + option);
        }
    }
    // Looked up only when needed: with --database given, no state folder is made or asked for.
    if (options.database.empty()) options.database = defaultDatabase();
    if (options.page.empty()) options.page = defaultPage();
    options.settings.pageFile = options.page;
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = readOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        std::fprintf(stderr,
                     "tavlik-server: %s\nusage: tavlik-server [--listen ADDR:PORT] [--database postgresql://...|FILE]"
                     " [--page FILE] [--verifiers N] [--connections N] [--per-address N] [--per-name N]\n",
                     error.why.c_str());
        return 2;
    }
    if (options.settings.verifiers == ServiceSettings{}.verifiers) {
        // `hardware_concurrency` may give 0 when the count is not known, hence at least 1.
        options.settings.verifiers = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    }
    // Follows the final number of verifiers, so it must come after the line above: 8 verifiers
    // give 32.
    options.settings.waitingReplays = 4 * options.settings.verifiers;
    // The signals that end the server are taken by one thread, before any other starts.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    // New threads inherit this mask. It must be set before the store and the service are made, or
    // a thread they start could take the signal and end the process at once.
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    try {
        // Declared before the service, which holds a reference to it, and so destroyed after it.
        auto store = openStore(options.database, options.connections);
        HallService service(*store, options.settings);
        // The address is taken before the stopper thread starts, so this early return leaves no
        // thread to join.
        if (!service.bind(options.host, options.port)) {
            std::fprintf(stderr, "tavlik-server: cannot listen on %s:%d\n", options.host.c_str(), options.port);
            return 1;
        }
        std::atomic<bool> ended{false};
        std::thread stopper([&] {
            // The wait ends every 200 ms with -1, so that `ended` is looked at again even if no
            // signal comes. A signal gives its positive number and ends the loop.
            const timespec tick{0, 200'000'000};
            while (!ended && sigtimedwait(&ending, nullptr, &tick) < 0) {
            }
            // A stop before the listening began would not end it.
            while (!service.listening() && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            service.stop();
        });
        std::fprintf(stderr, "tavlik-server: serving on %s:%d\n", options.host.c_str(), options.port);
        // Holds the main thread until the service stops, by the stopper or on its own.
        service.listen();
        // Must be set before the join: without it the stopper would go on waiting for a signal,
        // and the join with it.
        ended = true;  // also when listening ended on its own
        stopper.join();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tavlik-server: %s\n", error.what());
        return 1;
    }
    return 0;
}
