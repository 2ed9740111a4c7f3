// `tavlik --submit` against a server on loopback: the first game claims the name and its
// token is kept in the records folder (0600); later games send it; a refusal says why.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "recorded_games.h"
#include "server/hall_service.h"

namespace tavlik::server {
namespace {

// The status is the program's exit code, or -1 if it did not exit normally. The text holds
// standard output and standard error together.
struct Submitted {
    int status;
    std::string out;
};

// Runs the built program through the shell and waits for it, so the output file is complete when
// read. XDG_STATE_HOME points into the test's folder, which keeps the user's own records out of it
// and lets one call find the token an earlier call stored.
Submitted submit(const std::filesystem::path& folder, const std::string& file, int port, const std::string& name) {
    const std::string out = (folder / "out").string();
    const std::string command = "XDG_STATE_HOME='" + (folder / "state").string() + "' '" + TAVLIK_BINARY_DIR +
                                "/tavlik' --submit '" + file + "' --server http://127.0.0.1:" + std::to_string(port) +
                                " --name '" + name + "' >'" + out + "' 2>&1";
    const int raw = std::system(command.c_str());  // NOLINT(cert-env33-c): the test builds the command itself
    std::ifstream in(out);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, std::string(std::istreambuf_iterator<char>(in), {})};
}

TEST(SubmitCommand, ClaimsANameKeepsItsTokenAndSendsItAgain) {
    const auto folder = std::filesystem::temp_directory_path() / ("tavlik_submit_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Declared before the store, the service and the stopper, so it is destroyed after them: the
    // folder goes only once the server has stopped and the database is closed.
    struct Remove {
        std::filesystem::path folder;
        ~Remove() { std::filesystem::remove_all(folder); }
    } remove{folder};
    const auto store = openStore((folder / "hall.sqlite").string(), 4);
    HallService service(*store, {});
    // The port is bound before the thread starts, so its number is known here.
    const int port = service.bindAnyPort("127.0.0.1");
    std::thread serving([&] { service.listen(); });
    while (!service.listening()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A failed ASSERT returns early, and destroying a thread still joinable would end the whole
    // test program. The service is stopped first, since the join waits for listen to return.
    struct Stop {
        HallService& service;
        std::thread& serving;
        ~Stop() {
            service.stop();
            serving.join();
        }
    } stop{service, serving};

    std::vector<std::string> files;
    for (int i = 0; i < 2; ++i) {
        files.push_back((folder / ("game" + std::to_string(i) + ".script")).string());
        // The two games get different arguments, 10000 and 10001, because a game already sent is
        // refused. The temporary stream closes at the end of the statement, so the file is written
        // out before it is submitted.
        std::ofstream(files.back()) << testing::autoplayGame(10000.0f + static_cast<float>(i)).recording;
    }
    const Submitted first = submit(folder, files[0], port, "Fay");
    EXPECT_EQ(first.status, 0) << first.out;
    EXPECT_NE(first.out.find("the server kept the game"), std::string::npos) << first.out;
    struct stat tokens {};
    ASSERT_EQ(::stat((folder / "state/tavlik/server-tokens").c_str(), &tokens), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner
    // alone.
    EXPECT_EQ(tokens.st_mode & 0777, 0600u);

    const Submitted second = submit(folder, files[1], port, "Fay");
    EXPECT_EQ(second.status, 0) << "the kept token is sent: " << second.out;
    // The name and token just worked with this same file, so the refusal can only concern the
    // repeated game.
    const Submitted again = submit(folder, files[1], port, "Fay");
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.out.find("sent before"), std::string::npos) << again.out;
    // The name ends in the DEL control character. This file was also sent before, so the expected
    // words show that the name is the reason given.
    const Submitted other = submit(folder, files[0], port, "Gil\x7f");
    EXPECT_EQ(other.status, 1);
    EXPECT_NE(other.out.find("printable"), std::string::npos) << other.out;
}

}  // namespace
}  // namespace tavlik::server
