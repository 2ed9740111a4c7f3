/*
 * Looks up and stores one token per server and name in a small text file, reached through an
 * already open folder descriptor. Both public functions read the whole file through the same
 * helper and pick lines with the same matching rule, so what one stores the other finds. Storing
 * rewrites the full text into a second file in that folder and renames it into place.
 */
#include "submit/server_tokens.h"

#include <fcntl.h>
#include <unistd.h>

#include <sstream>

#include "records/system/file_descriptor.h"
#include "records/system/records_folder_access.h"
#include "records/system/table_files.h"

namespace tavlik::submit {

namespace {

constexpr const char* kFile = "server-tokens";
constexpr const char* kNewFile = "server-tokens.new";
constexpr std::size_t kMostBytes = 1 << 16;

// A failed read, as before any token is kept, gives an empty text, so callers see no entries.
std::string lines(int folder) {
    std::string why;
    return records::readSmallFile(folder, kFile, kMostBytes, false, why).value_or("");
}

bool sameEntry(const std::string& line, const std::string& prefix, const std::string& name) {
    return line.rfind(prefix, 0) == 0 && line.size() > prefix.size() && line.substr(line.rfind('\t') + 1) == name;
}

}  // namespace

std::optional<std::string> tokenFor(int folder, const std::string& server, const std::string& name) {
    std::istringstream in(lines(folder));
    const std::string prefix = server + "\t";
    for (std::string line; std::getline(in, line);) {
        if (!sameEntry(line, prefix, name)) continue;
        // A line with a single tab, "URL<tab>NAME", passes sameEntry but holds no token, so the
        // search goes on.
        const auto tab = line.find('\t', prefix.size());
        if (tab != std::string::npos) return line.substr(prefix.size(), tab - prefix.size());
    }
    return std::nullopt;
}

std::string keepToken(int folder, const std::string& server, const std::string& name, const std::string& token) {
    std::string text;
    std::istringstream in(lines(folder));
    for (std::string line; std::getline(in, line);) {
        // The old entry for this server and name is left out, so the new line replaces it.
        if (!sameEntry(line, server + "\t", name)) text += line + "\n";
    }
    text += server + "\t" + token + "\t" + name + "\n";
    // A new file, synced, renamed over the old one: a crash leaves one of them whole.
    ::unlinkat(folder, kNewFile, 0);
    // O_EXCL refuses an existing file, hence the unlink before it, which clears what an
    // interrupted run left.
    records::FileDescriptor fd(::openat(folder, kNewFile, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid()) return records::systemError("cannot write the server tokens");
    std::size_t written = 0;
    // A write may take only part of the text, so the loop continues from what was written.
    while (written < text.size()) {
        const ssize_t n = ::write(fd.get(), text.data() + written, text.size() - written);
        if (n <= 0) return records::systemError("cannot write the server tokens");
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd.get()) != 0 || ::renameat(folder, kNewFile, folder, kFile) != 0) {
        return records::systemError("cannot keep the server tokens");
    }
    ::fsync(folder);
    return {};
}

}  // namespace tavlik::submit
