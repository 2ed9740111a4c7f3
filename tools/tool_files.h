#pragma once
// The files a tool is given to read. What cannot be read ends the tool with status 2 and a
// line on standard error that starts with the tool's name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "mazes/maze_catalogue.h"
#include "mazes/maze_text.h"
#include "support/escaped_text.h"

namespace tavlik::tools {

[[noreturn]] inline void failTool(const char* tool, const std::string& what) {
    std::cerr << tool << ": " << support::escapedText(what) << "\n";
    std::exit(2);
}

// The whole text of `path`, however it is opened (a script may come through a pipe).
inline std::string readFileOrExit(const char* tool, const std::string& path) {
    std::ifstream file(path);
    if (!file) failTool(tool, "cannot open " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The built-in 40 mazes and their comments take 13 KB.
inline constexpr std::size_t kLargestMazesFile = std::size_t{1} << 20;

// Only a regular file of a size a mazes file can have is read: a FIFO would block the open for
// ever (so it is opened without waiting and looked at first), and /dev/zero would be read until
// memory ran out.
inline std::string readMazesFile(const char* tool, const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) failTool(tool, "cannot open " + path);
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    std::string text;
    char chunk[4096];
    for (ssize_t count = 0;
         regular && text.size() <= kLargestMazesFile && (count = ::read(fd, chunk, sizeof chunk)) > 0;) {
        text.append(chunk, static_cast<std::size_t>(count));
    }
    ::close(fd);
    if (!regular) failTool(tool, path + ": not a regular file");
    if (text.size() > kLargestMazesFile) failTool(tool, path + ": larger than any mazes file can be (1 MiB)");
    return text;
}

// The mazes of a mazes file; a fault in the format (a file with no maze among them) ends the tool.
inline std::vector<mazes::MazeRecord> readMazesOrExit(const char* tool, const std::string& path) {
    const std::string text = readMazesFile(tool, path);
    try {
        return mazes::parseMazeText(text);
    } catch (const mazes::MazeTextError& error) {
        failTool(tool, path + ": " + error.what());
    }
}

}  // namespace tavlik::tools
