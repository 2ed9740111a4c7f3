// Without a terminal on both standard input and output the game cannot run: it says so in one
// line on standard error and ends with status 1, leaving standard output empty.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "e2e/plain_run.h"
#include "e2e/pty_harness.h"

namespace tavlik::e2e {
namespace {

// The name doubles as the test's suffix through the generator at the end, so it must be unique and
// hold only characters GoogleTest accepts there.
struct StreamCase {
    std::string name;
    Stream input;
    Stream output;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failures instead of
// the struct's raw bytes.
void PrintTo(const StreamCase& tested, std::ostream* out) { *out << tested.name; }

class NotATerminal : public ::testing::TestWithParam<StreamCase> {};

TEST_P(NotATerminal, RefusesWithOneLineOnStandardError) {
    const StreamCase& streams = GetParam();
    const PlainRunResult run = runWithStreams({}, streams.input, streams.output, kDeadline);
    ASSERT_TRUE(run.status.has_value()) << "still running at the deadline";
    ASSERT_TRUE(WIFEXITED(*run.status)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(*run.status), 1);
    EXPECT_EQ(run.standardOutput, "");
    const std::string& message = run.standardError;
    // More than one character rules out a bare newline and keeps back() valid. Exactly one
    // newline, standing last, then proves a single complete line.
    ASSERT_GT(message.size(), 1u);
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_EQ(message.back(), '\n') << message;
    // Without a terminal stream this keeps its default of true, so the check matters only in the
    // last three cases.
    EXPECT_TRUE(run.terminalStillSane);
}

// In each case at least one of the two streams is not a terminal.
INSTANTIATE_TEST_SUITE_P(Streams, NotATerminal,
                         ::testing::Values(StreamCase{"NeitherIsATerminal", Stream::Null, Stream::Pipe},
                                           StreamCase{"InputFromAPipe", Stream::Pipe, Stream::Terminal},
                                           StreamCase{"InputFromNullDevice", Stream::Null, Stream::Terminal},
                                           StreamCase{"OutputToAPipe", Stream::Terminal, Stream::Pipe}),
                         [](const auto& tested) { return tested.param.name; });

}  // namespace
}  // namespace tavlik::e2e
