/*
 * Runs the keyboard buffer through scripts of typed keys and polls. Each table row is replayed by
 * run on a fresh buffer, and what the polls return is joined into one string, so order, losses and
 * empty polls all show in the comparison.
 */
#include "console/keyboard_buffer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tavlik::console {
namespace {

struct BufferCase {
    const char* what;
    // Each character a keystroke typed, "." a poll.
    std::string events;
    // What the polls return in turn, "-" for "".
    std::string polled;
    // GoogleTest finds this by argument-dependent lookup and prints the description in place of
    // the struct's raw bytes.
    friend void PrintTo(const BufferCase& c, std::ostream* out) { *out << c.what; }
};

std::string run(const std::string& events) {
    KeyboardBuffer buffer;
    std::string polled;
    // '.' is taken by the notation and cannot be typed as a key.
    for (const char event : events) {
        if (event == '.') {
            const std::string key = buffer.take();
            polled += key.empty() ? "-" : key;
        } else {
            buffer.add(std::string(1, event));
        }
        EXPECT_LE(buffer.size(), KeyboardBuffer::kCapacity);
    }
    return polled;
}

class KeyboardBufferCases : public ::testing::TestWithParam<BufferCase> {};

TEST_P(KeyboardBufferCases, KeepsTypingOrderOnePerPoll) { EXPECT_EQ(run(GetParam().events), GetParam().polled); }

// Five more than the buffer keeps: p to t are lost.
const std::string kTwenty = "abcdefghijklmnopqrst";
// One poll more than the fifteen keys kept, so the closing "-" shows that the buffer is empty.
const std::string kPolls16(16, '.');

// A repeat is measured against the newest waiting key alone. In "464" both 4s stay because the 6
// lies between; in "6.66.6." the first poll empties the buffer, so the next 6 counts and only the
// one after it is dropped.
INSTANTIATE_TEST_SUITE_P(All, KeyboardBufferCases,
                         ::testing::Values(BufferCase{"empty", "..", "--"},
                                           BufferCase{"order kept",
                                                      "5864"
                                                      ".....",
                                                      "5864-"},
                                           BufferCase{"fifteen kept, later ones dropped", kTwenty + kPolls16,
                                                      "abcdefghijklmno-"},
                                           BufferCase{"room again after a poll",
                                                      kTwenty.substr(0, 15) + ".z" + kPolls16, "abcdefghijklmnoz-"},
                                           BufferCase{"a repeat of the newest adds nothing",
                                                      "666"
                                                      "..",
                                                      "6-"},
                                           BufferCase{"a key between repeats keeps both",
                                                      "464"
                                                      "....",
                                                      "464-"},
                                           BufferCase{"a repeat after the poll comes again", "6.66.6.", "666"},
                                           BufferCase{"a repeat while full is dropped too",
                                                      kTwenty.substr(0, 15) + "o" + kPolls16, "abcdefghijklmno-"}));

}  // namespace
}  // namespace tavlik::console
