// The key decoder over any bytes: the same bytes must give the same keys however the reads
// split them (all at one arrival time), every key is one or two characters, the bytes held
// back and the keys waiting stay bounded, and pauses between reads never break it. After the
// escape wait only the start of a mouse report may still wait for its next bytes, and no more
// than a sequence can hold.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_decoder.h"
#include "console/keyboard_input.h"

#include "check.h"

namespace {

using tavlik::console::KeyboardBuffer;
using tavlik::console::KeyboardInput;
using tavlik::console::KeyDecoder;
using tavlik::fuzz::check;
using namespace std::chrono_literals;

// The input: a count of cuts, the cut positions (a byte each), then the bytes typed.
struct Input {
    std::string_view bytes;
    std::vector<std::size_t> cuts;  // ascending, inside bytes
};

Input readInput(const std::uint8_t* data, std::size_t size) {
    Input input;
    if (size == 0) return input;
    const std::size_t count = std::min<std::size_t>(data[0] % 8, size - 1);
    const auto* start = reinterpret_cast<const char*>(data + 1 + count);
    input.bytes = std::string_view(start, size - 1 - count);
    for (std::size_t i = 0; i < count && !input.bytes.empty(); ++i) {
        input.cuts.push_back(data[1 + i] * input.bytes.size() / 256);
    }
    std::sort(input.cuts.begin(), input.cuts.end());
    return input;
}

// The pieces of `bytes` between the cuts.
std::vector<std::string_view> pieces(const Input& input) {
    std::vector<std::string_view> out;
    std::size_t from = 0;
    for (const std::size_t cut : input.cuts) {
        out.push_back(input.bytes.substr(from, cut - from));
        from = cut;
    }
    out.push_back(input.bytes.substr(from));
    return out;
}

std::vector<std::string> readKeys(const std::vector<std::string_view>& reads, std::chrono::milliseconds gap) {
    KeyDecoder reader;
    std::vector<std::string> keys;
    const auto sink = [&keys](std::string key) {
        check(!key.empty() && key.size() <= 2, "a key text of no character or more than two");
        keys.push_back(std::move(key));
    };
    KeyDecoder::TimePoint now{};
    for (const auto read : reads) {
        reader.feed(read, now, sink);
        check(reader.pendingBytes() <= KeyDecoder::kLongestSequence, "too many bytes held back");
        now += gap;
    }
    reader.expire(now + 1s, sink);
    check(reader.pendingBytes() <= KeyDecoder::kLongestSequence, "too many bytes held back after the escape wait");
    return keys;
}

// What the polls give when they come only after the last read.
std::vector<std::string> pollKeys(const std::vector<std::string_view>& reads) {
    KeyboardInput input;
    const KeyboardInput::TimePoint now{};
    for (const auto read : reads) input.feed(read, now);
    input.expire(now + 1s);
    std::vector<std::string> keys;
    while (input.hasKey()) keys.push_back(input.nextKey());
    check(keys.size() <= KeyboardBuffer::kCapacity, "more keys waiting than the buffer holds");
    check(input.nextKey().empty(), "a key from an empty buffer");
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Input input = readInput(data, size);
    const std::vector<std::string_view> whole{input.bytes};
    const std::vector<std::string_view> split = pieces(input);
    check(readKeys(whole, 0ms) == readKeys(split, 0ms), "splitting the reads changed the keys");
    check(pollKeys(whole) == pollKeys(split), "splitting the reads changed the keys polled");
    readKeys(split, KeyDecoder::kEscapeWait);  // a pause between reads: only the checks
    return 0;
}
