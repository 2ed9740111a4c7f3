// The headless runner's sound log: each print shows the entries queued since the one before,
// counts every entry ever queued, and keeps none that it has printed.
#include <string>

#include <gtest/gtest.h>

#include "runner_output.h"
#include "sim/simulated_sound.h"
#include "sim/simulated_time.h"

namespace tavlik::tools {
namespace {

std::string printed(SoundLog& log) {
    ::testing::internal::CaptureStdout();
    log.print();
    return ::testing::internal::GetCapturedStdout();
}

TEST(SoundLog, PrintsTheNewEntriesAndKeepsNoneOnceShown) {
    sim::SimulatedTime time;
    sim::SimulatedSound sound(time);
    SoundLog log(sound);

    sound.playMusic("MB L64 O2 T255 MN gb");
    EXPECT_EQ(printed(log), "sound 2 new, 2 in all\nsounding 6 392\nsounding 6 494\n");
    EXPECT_TRUE(sound.log().empty()) << "printed entries are forgotten";

    sound.playTone(440, 1.0f);
    EXPECT_EQ(printed(log), "sound 1 new, 3 in all\nsounding 33 440\n");
    EXPECT_TRUE(sound.log().empty());
    EXPECT_EQ(printed(log), "sound 0 new, 3 in all\n");
}

}  // namespace
}  // namespace tavlik::tools
