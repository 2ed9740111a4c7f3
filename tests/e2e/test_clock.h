#pragma once
// The tests' fixed clock (TAVLIK_TEST_CLOCK): the end-to-end tests whose outcome depends on
// where the chasers go play at this time of day. At 08:00:03.00 the chasers never end
// PlayFirstMaze's walk however late the harness types its keys: none of the 262,144 mixes of
// 0 to 7 frames late at each step (build/dev/walk_odds 08:00:03.00 7, two minutes); test_tools
// holds it to every mix of 0 to 3 and to every lag up to 9 frames at each step.
namespace tavlik::e2e {

inline constexpr const char* kTestClock = "2027-01-01T08:00:03.00";

}  // namespace tavlik::e2e
