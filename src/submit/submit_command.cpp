/*
 * Turns the command line into one HTTP POST of a recorded game and judges the server's JSON reply.
 * Arguments, recording and records folder are all checked before anything is sent, and each
 * failure there ends the command with a message and status 1. The folder stays open across the
 * request, since the name's token is read from it before and a new one may be written to it after.
 */
#include "submit/submit_command.h"

#include <curl/curl.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>

#include "records/system/records_folder_access.h"
#include "records/system/replay_source.h"
#include "submit/server_tokens.h"

namespace tavlik::submit {

namespace {

// Cap on the reply held in memory: 1 MiB.
constexpr std::size_t kMostAnswer = 1 << 20;

struct Request {
    std::optional<std::string> which;
    std::string server;
    std::string name;
};

std::optional<Request> readRequest(const std::vector<std::string>& arguments) {
    Request request;
    std::size_t i = 1;  // after --submit
    if (i < arguments.size() && arguments[i].rfind("--", 0) != 0) request.which = arguments[i++];
    for (; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == "--server") {
            request.server = arguments[i + 1];
        } else if (arguments[i] == "--name") {
            request.name = arguments[i + 1];
        } else {
            return std::nullopt;
        }
    }
    // An option without its value stops the loop one short of the end: with "--submit --server" i
    // stays 1 while the size is 2, and the request is rejected.
    if (i != arguments.size() || request.server.empty() || request.name.empty()) return std::nullopt;
    while (!request.server.empty() && request.server.back() == '/') request.server.pop_back();
    return request;
}

// libcurl may call this many times for one reply, each time with the next piece, so it appends.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* answer) {
    auto& text = *static_cast<std::string*>(answer);
    // Returning less than the piece's size makes libcurl abort the transfer with a write error,
    // which post() reports as its error.
    if (text.size() + size * count > kMostAnswer) return 0;
    text.append(data, size * count);
    return size * count;
}

struct Answer {
    long status = 0;
    std::string body;
    std::string error;
};

// A non-empty `error` means the transfer itself failed. An HTTP error status still leaves it
// empty, so the caller must check `status` too.
Answer post(const std::string& url, const std::string& body) {
    Answer answer;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return {0, {}, "cannot start libcurl"};
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Only the web's own protocols, no redirects: the game goes where the player said.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // libcurl keeps this pointer without copying the text, so `body` must stay alive and unchanged
    // until the transfer ends.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
    const CURLcode code = curl_easy_perform(curl);
    if (code != CURLE_OK) answer.error = curl_easy_strerror(code);
    // The status must be read before the handle is cleaned up; it stays 0 if no response came.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    // The handle uses the header list during the transfer, so the list is freed only afterwards.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return answer;
}

int fail(const std::string& why) {
    std::fprintf(stderr, "tavlik: %s\n", why.c_str());
    return 1;
}

}  // namespace

int submitCommand(const std::vector<std::string>& arguments) {
    const auto request = readRequest(arguments);
    if (!request) return fail("usage: tavlik --submit [N] --server URL --name NAME");
    std::string why;
    const auto recording = records::recordingToReplay(request->which, why);
    if (!recording) return fail("nothing to send: " + why);
    const auto folderPath = records::recordsFolder();
    if (!folderPath) return fail("no records folder for the name's token");
    // Opened before sending, so that a folder that cannot be opened stops the command while the
    // server has not yet been given the game.
    const records::OpenedFolder folder = records::openRecordsFolder(*folderPath, true);
    if (!folder.fd.valid()) return fail(folder.error);

    nlohmann::json body = {{"name", request->name}, {"recording", *recording}};
    // Without a stored token the field is left out of the request altogether.
    if (const auto token = tokenFor(folder.fd.get(), request->server, request->name)) body["token"] = *token;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const Answer answer = post(request->server + "/api/games", body.dump());
    curl_global_cleanup();
    if (!answer.error.empty()) return fail("the game was not sent: " + answer.error);
    // With exceptions off, malformed text gives a discarded value, which fails the is_object check
    // just as an array or a number does.
    const nlohmann::json reply = nlohmann::json::parse(answer.body, nullptr, false);
    if (!reply.is_object()) return fail("the server's answer (" + std::to_string(answer.status) + ") is not JSON");
    // Status 200 alone is not enough: a reply without "kept" counts as a refusal.
    if (answer.status != 200 || !reply.value("kept", false)) {
        return fail("the server did not keep the game (" + std::to_string(answer.status) +
                    "): " + reply.value("refused", std::string("no reason given")));
    }
    if (reply.contains("token") && reply["token"].is_string()) {
        // A token that cannot be stored only brings a warning: the server has already kept the
        // game, so the exit status remains 0.
        const std::string kept = keepToken(folder.fd.get(), request->server, request->name, reply["token"]);
        if (!kept.empty()) std::fprintf(stderr, "tavlik: the name's token could not be kept: %s\n", kept.c_str());
    }
    std::printf("Tavlik: the server kept the game as its replay proved it: %lld points, %lld mazes (game %lld)\n",
                reply.value("points", 0LL), reply.value("mazes", 0LL), reply.value("id", 0LL));
    return 0;
}

}  // namespace tavlik::submit
