/*
 * Packs a recording as raw deflate in base64url text and unpacks it again. Both directions work
 * through a small bit buffer for the text and a zlib stream for the bytes, and must agree on the
 * alphabet and on the raw format. Unpacking reports bad text, a broken stream or too long a result
 * as a fault, not an exception.
 */
#include "server/replay_link.h"

#include <zlib.h>

#include <array>
#include <cstdint>

namespace tavlik::server {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

std::optional<std::string> unbase64url(std::string_view text) {
    // Four characters hold three bytes; one left over has 6 bits, too few for a byte.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string bytes;
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        const int value = sextet(c);
        if (value < 0) return std::nullopt;
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        count += 6;
        // "TQ" gives 19 and 16, 12 bits in all; the upper 8 are 77, 'M', and 4 stay unused.
        if (count >= 8) {
            count -= 8;
            bytes += static_cast<char>((bits >> count) & 0xff);
        }
    }
    return bytes;
}

}  // namespace

std::string base64url(std::string_view bytes) {
    std::string text;
    std::uint32_t bits = 0;
    int count = 0;
    for (const unsigned char byte : bytes) {
        bits = (bits << 8) | byte;
        count += 8;
        while (count >= 6) {
            count -= 6;
            text += kAlphabet[(bits >> count) & 63];
        }
    }
    // The last bits are filled up with zeros and no '=' is added: for 'M' (77), 19 gives 'T', then
    // the remaining 01 becomes 010000, 16, 'Q'.
    if (count > 0) text += kAlphabet[(bits << (6 - count)) & 63];
    return text;
}

std::string replayPayload(std::string_view recording) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    // `deflateBound` gives room for the worst case, so a single call with Z_FINISH can write the
    // whole stream.
    std::string packed(deflateBound(&stream, static_cast<uLong>(recording.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(recording.data()));
    stream.avail_in = static_cast<uInt>(recording.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return base64url(packed);
}

Inflated recordingOfPayload(std::string_view payload, std::size_t most) {
    const auto packed = unbase64url(payload);
    if (!packed) return {std::nullopt, "the payload is not base64url"};
    z_stream stream{};
    // Negative window bits mean no zlib header or checksum, as in `replayPayload`.
    if (inflateInit2(&stream, -15) != Z_OK) return {std::nullopt, "the payload cannot be inflated"};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed->data()));
    stream.avail_in = static_cast<uInt>(packed->size());
    std::string recording;
    std::array<char, 16384> chunk{};
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = static_cast<uInt>(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        recording.append(chunk.data(), chunk.size() - stream.avail_out);
        // A small payload may inflate to gigabytes: stop at the limit, not after.
        if (recording.size() > most) {
            inflateEnd(&stream);
            return {std::nullopt, "the recording is longer than " + std::to_string(most) + " bytes"};
        }
        // Input used up with output room to spare means the stream was cut short. A full chunk may
        // still have more to give, so it goes round again.
        if (stream.avail_in == 0 && status == Z_OK && stream.avail_out != 0) status = Z_BUF_ERROR;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) return {std::nullopt, "the payload is not a whole raw deflate stream"};
    return {std::move(recording), {}};
}

}  // namespace tavlik::server
