/*
 * Prints a link built from the recording of a kept game. The words are sorted into a place and a
 * page, then the recording is fetched, then the page becomes an address, and the link is printed
 * only when all of that worked. Status 2 means the words or the page could not be used, 1 that no
 * recording was found.
 */
#include "records/system/share_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <optional>

#include "records/link_text.h"
#include "records/system/recording_link.h"
#include "records/system/replay_source.h"

namespace tavlik::records {

namespace {

constexpr const char* kUsage = "usage: tavlik --share [N] [--page URL]";

bool isPlace(const std::string& word) { return !word.empty() && word.find_first_not_of("0123456789") == word.npos; }

bool exists(const std::string& path) {
    struct stat found {};
    return stat(path.c_str(), &found) == 0;
}

// The folder above the running game's: PREFIX when it is PREFIX/games or PREFIX/bin.
std::string aboveTheGame() {
    std::array<char, 4096> path{};
    // readlink adds no terminating zero, so the length it returns marks where the path ends.
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return "..";
    const std::string exe(path.data(), static_cast<std::size_t>(length));
    // For /usr/games/tavlik this is /usr/games/.., which realpath turns into /usr; when it cannot,
    // the longer form is used as it is.
    const std::string above = exe.substr(0, exe.rfind('/')) + "/..";
    std::array<char, 4096> resolved{};
    return realpath(above.c_str(), resolved.data()) != nullptr ? std::string(resolved.data()) : above;
}

}  // namespace

std::string installedPage() {
    // A game run from its build tree (build/release) finds the page that `make web` built.
    const std::string above = aboveTheGame();
    const std::string installed = above + "/share/tavlik/tavlik.html";
    const std::string built = above + "/web/tavlik.html";
    // The built page wins only when it exists and the installed one does not; with neither, the
    // installed path is returned, so that a message can name it.
    return exists(installed) || !exists(built) ? installed : built;
}

int shareLink(const std::vector<std::string>& words) {
    std::optional<std::string> place;
    std::optional<std::string> page;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // A --page with no word after it, or a second one, ends at the usage line.
        if (words[i] == "--page" && i + 1 < words.size() && !page) {
            page = words[++i];
        } else if (isPlace(words[i]) && !place) {
            place = words[i];
        } else {
            std::fprintf(stderr, "%s\n", kUsage);
            return 2;
        }
    }
    std::string why;
    const auto recording = recordingToReplay(place, why);
    if (!recording) {
        std::fprintf(stderr, "tavlik: nothing to share: %s\n", why.c_str());
        return 1;
    }
    const std::string pagePath = page.value_or(installedPage());
    const auto address = pageAddress(pagePath, why);
    if (!address) {
        std::fprintf(stderr, "tavlik: %s\n", why.c_str());
        return 2;
    }
    std::printf("%s\n", recordingLink(*address, *recording).c_str());
    // The link is already out, so a missing default page is only a warning and the status stays 0.
    if (!page && !exists(pagePath)) {
        std::fprintf(stderr,
                     "tavlik: the page is not installed at %s (make install puts it there; --page URL names another)\n",
                     pagePath.c_str());
    }
    return 0;
}

}  // namespace tavlik::records
