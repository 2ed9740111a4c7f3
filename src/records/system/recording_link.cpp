/*
 * Packs a recording into a link and unpacks it again. On the way out the bytes are deflated and
 * then written as base64url; on the way in the payload is cut from the link, decoded and inflated.
 * Reading stops at the first step that fails and leaves that step's reason in `why`.
 */
#include "records/system/recording_link.h"

#include <zlib.h>

#include <array>
#include <climits>

#include "records/link_text.h"

namespace tavlik::records {

namespace {

constexpr int kRawWindowBits = -15;  // negative: no zlib header or trailer
constexpr int kMemoryLevel = 8;
constexpr std::size_t kChunk = 16384;

// zlib declares its input pointer without const by default, but it only reads through it, so the
// cast changes nothing in the caller's text.
Bytef* bytesOf(std::string_view text) { return reinterpret_cast<Bytef*>(const_cast<char*>(text.data())); }

}  // namespace

std::string deflateRaw(std::string_view bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kRawWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        return {};
    }
    // The bound depends on the stream's settings, so it is asked for after deflateInit2. With that
    // much room, one call with Z_FINISH can write the whole stream.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = bytesOf(bytes);
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // Cuts the buffer from the bound to what was written. An empty result means failure and
    // nothing else, because even empty input deflates to a few bytes.
    out.resize(result == Z_STREAM_END ? stream.total_out : 0);
    deflateEnd(&stream);
    return out;
}

std::optional<std::string> inflateRaw(std::string_view deflated, std::size_t most, std::string& why) {
    // avail_in is an unsigned int, so a larger size would be cut short by the cast below.
    if (deflated.size() > UINT_MAX) {
        why = "the link's game is too large";
        return std::nullopt;
    }
    z_stream stream{};
    if (inflateInit2(&stream, kRawWindowBits) != Z_OK) {
        why = "there is no memory to unpack the link";
        return std::nullopt;
    }
    stream.next_in = bytesOf(deflated);
    stream.avail_in = static_cast<uInt>(deflated.size());
    std::string out;
    std::array<char, kChunk> chunk{};
    int result = Z_OK;
    // Goes round again as long as a call made output, even with all input taken, because a full
    // chunk may have left more output waiting inside the stream.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = static_cast<uInt>(chunk.size());
        result = inflate(&stream, Z_NO_FLUSH);
        const std::size_t made = chunk.size() - stream.avail_out;
        // Tested before the append, so `out` never grows past `most`, and no more than one chunk
        // is inflated beyond it. The message shifts bytes to whole MiB: 8388608 >> 20 is 8.
        if (out.size() + made > most) {
            inflateEnd(&stream);
            why = "the link's game unpacks to more than " + std::to_string(most >> 20) + " MiB";
            return std::nullopt;
        }
        out.append(chunk.data(), made);
        // No progress with input left and room to write: the stream is cut off.
        if (result == Z_BUF_ERROR || (result == Z_OK && made == 0 && stream.avail_in == 0)) break;
    }
    const bool ended = result == Z_STREAM_END;
    const bool trailing = stream.avail_in != 0;
    inflateEnd(&stream);
    if (result == Z_DATA_ERROR || result == Z_NEED_DICT) {
        why = "the link's game is damaged";
        return std::nullopt;
    }
    if (!ended) {
        why = "the link's game is cut off";
        return std::nullopt;
    }
    // Input left over means trailing bytes only once the stream has ended, so this comes after the
    // two checks above.
    if (trailing) {
        why = "the link's game is followed by bytes that are no part of it";
        return std::nullopt;
    }
    return out;
}

std::string recordingLink(std::string_view page, std::string_view recording) {
    return std::string(page) + std::string(kLinkMark) + base64url(deflateRaw(recording));
}

std::optional<std::string> recordingFromLink(std::string_view link, std::string& why) {
    const auto payload = linkPayload(link, why);
    if (!payload) return std::nullopt;
    const auto deflated = fromBase64url(*payload);
    if (!deflated) {
        why = "the link's game is cut off or damaged (not a whole base64url text)";
        return std::nullopt;
    }
    return inflateRaw(*deflated, kMostLinkRecordingBytes, why);
}

}  // namespace tavlik::records
