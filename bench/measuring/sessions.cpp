#include "sessions.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

#include "e2e/pty_harness.h"
#include "proc_stats.h"
#include "report.h"
#include "screens.h"
#include "sound/delayed_proxy.h"
#include "sound/monitor_recording.h"
#include "window_queries.h"

namespace tavlik::measure {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using e2e::PtySession;

// When play begins the intro sweep's notes still fill the note queue for a second or two, and
// a frame that eats a dot then waits at the full queue for room for its blip before it draws
// the "@" (the game's rule: a request at a full queue waits). A key in those frames shows some
// 200 ms late, and that one key of eight moved the median of key to screen up a whole step of
// the key schedule (12.5 ms); steering waits until the sweep has played out.
constexpr auto kIntroQueued = 3s;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void require(bool holds, const char* what) {
    if (!holds) throw std::runtime_error(what);
}

e2e::Launch e2eLaunch(const Settings& settings, std::vector<std::string> arguments);

PtySession launch(const Settings& settings, std::vector<std::string> arguments) {
    // Without a server the game finds none, whatever runs on the machine.
    useSoundServer(settings.withServer ? addressIn(settings.serverFolder) : "unix:/nonexistent/tavlik-no-server");
    return PtySession(e2eLaunch(settings, std::move(arguments)));
}

e2e::Launch e2eLaunch(const Settings& settings, std::vector<std::string> arguments) {
    e2e::Launch launch(settings.binary, std::move(arguments));
    launch.rows = kRows;
    launch.columns = kColumns;
    return launch;
}

// Lets the game run for `length`, the terminal read all the while, as a user's would be.
void keepReading(PtySession& session, std::chrono::milliseconds length) {
    session.waitUntil([] { return false; }, length);
    require(!session.exited(), "the game ended while it was watched");
}

// CPU, wake-ups, writes: the game's /proc figures at both ends of the window (proc_stats.h).
// Bytes: what the terminal's master side read in the window, so what the game sent.
// The sound server's CPU and wake-ups, the same way, over the same window.
struct Watched {
    Activity activity;
    double bytesPerSecond = 0;
    Activity server;
};

Watched watch(const Settings& settings, PtySession& session, std::chrono::milliseconds length) {
    ActivityTally game(session.gamePid());
    std::vector<ActivityTally> serverTallies;
    if (settings.withServer) {
        for (const pid_t pid : settings.serverPids) serverTallies.emplace_back(pid);
    }
    const std::size_t bytesBefore = session.bytesWritten();
    session.waitUntil(
        [&] {
            game.look();
            for (ActivityTally& tally : serverTallies) tally.look();
            return false;
        },
        length);
    require(!session.exited(), "the game ended while it was watched");
    Watched watched{game.finish(), 0, {}};
    for (ActivityTally& tally : serverTallies) {
        const Activity daemon = tally.finish();
        watched.server.seconds = daemon.seconds;
        watched.server.cpuPercent += daemon.cpuPercent;
        watched.server.wakeupsPerSecond += daemon.wakeupsPerSecond;
    }
    watched.bytesPerSecond = static_cast<double>(session.bytesWritten() - bytesBefore) / watched.activity.seconds;
    return watched;
}

void record(const Activity& activity, RunFigures& figures, Figure cpu, Figure wakeups) {
    figures[cpu] = activity.cpuPercent;
    figures[wakeups] = activity.wakeupsPerSecond;
}

void record(const Settings& settings, const Watched& watched, RunFigures& figures, Figure serverCpu,
            Figure serverWakeups) {
    if (settings.withServer && !settings.serverPids.empty()) {
        record(watched.server, figures, serverCpu, serverWakeups);
    }
}

void waitForFirstScreen(PtySession& session) {
    const GameScreen game(session);
    require(session.waitUntil([&] { return firstScreenComplete(game); }), "no complete first screen within 10 s");
}

// Play has begun once a board cell changes: the intro sweep is over and a chaser has moved.
void waitForPlay(PtySession& session) {
    waitForFirstScreen(session);
    const GameScreen game(session);
    const BoardGlyphs first = boardGlyphs(game);
    require(session.waitUntil([&] { return boardGlyphs(game) != first; }, 30s), "play did not begin within 30 s");
}

// Key to screen: from writing a steering key until the terminal shows the "@" on another cell.
// The keys step the player up from the centre of the first maze and back, one cell each: a
// stop key follows each move at once, so the player never stands at a wall's end where a
// chaser waits. Each key comes a frame and a half after the last, so the stop key has been
// read, plus a share of a frame spread evenly over one frame of /D100 (100 ms), so that the
// keys do not all arrive at one phase of the frame.
std::vector<double> steer(PtySession& session, const GameScreen& game, int keys) {
    constexpr auto kFrame = 100ms;
    std::vector<double> latencies;
    for (int i = 0; i < keys && !showsGameOver(game); ++i) {
        keepReading(session,
                    kFrame * 3 / 2 + std::chrono::duration_cast<std::chrono::milliseconds>(kFrame * (i + 0.5) / keys));
        const auto from = playerCell(game);
        const Clock::time_point sent = Clock::now();
        session.type(i % 2 == 0 ? "8" : "5");
        if (session.waitUntil(
                [&] {
                    const auto at = playerCell(game);
                    return at && at != from;
                },
                2s)) {
            latencies.push_back(millisecondsSince(sent));
        }
        session.type("0");
    }
    return latencies;
}

}  // namespace

void measurePlay(const Settings& settings, RunFigures& figures) {
    // Launch to first complete screen: from just before the game's shell is forked until the
    // terminal shows the first screen of play whole (screens.h, firstScreenComplete).
    const Clock::time_point launched = Clock::now();
    PtySession session = launch(settings, {"/D100"});
    waitForFirstScreen(session);
    figures[Figure::Launch] = millisecondsSince(launched);
    waitForPlay(session);

    // In play, untouched: the player stays at the centre, where no chaser can reach it.
    const Watched play = watch(settings, session, settings.playLength);
    record(play.activity, figures, Figure::PlayCpu, Figure::PlayWakeups);
    record(settings, play, figures, Figure::ServerPlayCpu, Figure::ServerPlayWakeups);
    figures[Figure::PlayBytes] = play.bytesPerSecond;
    if (play.activity.writesPerSecond) figures[Figure::PlayWrites] = *play.activity.writesPerSecond;

    // Memory after the window of play: the peak so far, and the pages no other process shares.
    const Memory memory = memoryOf(session.gamePid());
    figures[Figure::PeakMemory] = memory.peakMebibytes;
    figures[Figure::PrivateMemory] = memory.privateMebibytes;
    figures[Figure::Threads] = static_cast<double>(threadCount(session.gamePid()));

    if (const auto queries = windowQueriesPerSecond(session, 2s)) figures[Figure::WindowQueries] = *queries;

    // Escape to exit: from writing Escape until the game's shell has been reaped.
    const Clock::time_point sent = Clock::now();
    session.type("\x1b");
    require(session.waitForExit().has_value(), "Escape did not end the game within 10 s");
    figures[Figure::EscapeToExit] = millisecondsSince(sent);
}

// Frame to note: from the moment the terminal shows the "@" on the dot it has just eaten until
// the first sound of its blip on the monitor. The recording's samples are placed in time by its
// length as it grows, looked at whenever the screen is read: sample n was recorded by the
// earliest (moment - n / 48 kHz) seen, or later, so the figure is an upper bound (by what the
// recorder holds back, some 20 ms).
void measureFrameToNote(const Settings& settings, PtySession& session, RunFigures& figures) {
    const GameScreen game(session);
    sound::fixtures::MonitorRecording recording(addressIn(settings.serverFolder), settings.serverFolder + "/note.raw");
    require(recording.running(), "parec records nothing from the private server");
    double firstSample = 1e300;  // seconds on the steady clock
    const auto seconds = [] { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); };
    const auto look = [&] {
        firstSample = std::min(firstSample, seconds() - static_cast<double>(recording.samplesSoFar()) / 48000.0);
    };
    // Play begins while the end of the intro sweep still sounds: the step waits for silence.
    const auto silentForAWhile = [&] {
        look();
        const std::vector<std::int16_t> heard = recording.samplesNow();
        return heard.size() > 9600 && std::all_of(heard.end() - 9600, heard.end(), [](auto s) { return s == 0; });
    };
    require(session.waitUntil(silentForAWhile, 5s), "the intro still sounded 5 s into play");
    const auto from = playerCell(game);
    session.type("8");
    require(session.waitUntil([&] {
        look();
        const auto at = playerCell(game);
        return at && at != from;
    }),
            "the player did not step up");
    const double frame = seconds();
    session.type("0");
    session.waitUntil([&] { return look(), false; }, 600ms);
    const std::vector<std::int16_t> samples = recording.stopAfter(0.1);
    const auto atFrame = static_cast<std::size_t>(std::max(0.0, (frame - firstSample) * 48000.0 - 4800.0));
    const auto onset = std::find_if(samples.begin() + static_cast<std::ptrdiff_t>(std::min(atFrame, samples.size())),
                                    samples.end(), [](std::int16_t s) { return s != 0; });
    if (onset != samples.end()) {
        figures[Figure::FrameToNote] =
            (firstSample + static_cast<double>(onset - samples.begin()) / 48000.0 - frame) * 1000.0;
    }
}

void measureSteering(const Settings& settings, RunFigures& figures) {
    PtySession session = launch(settings, {"/D100"});
    waitForPlay(session);
    keepReading(session, kIntroQueued);
    if (settings.withServer) measureFrameToNote(settings, session, figures);
    const std::vector<double> latencies = steer(session, GameScreen(session), settings.steeringKeys);
    if (!latencies.empty()) figures[Figure::KeyToScreen] = median(latencies);
}  // the session's end kills the game, caught or not

void measureGameOver(const Settings& settings, RunFigures& figures) {
    PtySession session = launch(settings, {"/D1"});
    waitForPlay(session);
    const GameScreen game(session);

    // On the first maze the chasers step only toward the player and never round a wall: two
    // cells up, under a wall, chaser Y reaches the player in the end and catches it three times.
    session.type("8");
    require(session.waitUntil([&] { return showsGameOver(game); }, 120s), "no \"G O T C H A\" within 120 s");
    keepReading(session, 500ms);  // past the frame's end and the first colour passes
    const Watched gameOver = watch(settings, session, settings.waitLength);
    record(gameOver.activity, figures, Figure::GameOverCpu, Figure::GameOverWakeups);
    record(settings, gameOver, figures, Figure::ServerGameOverCpu, Figure::ServerGameOverWakeups);
    figures[Figure::GameOverBytes] = gameOver.bytesPerSecond;
    if (const auto writes = gameOver.activity.writesPerSecond) {
        figures[Figure::GameOverWrites] = *writes;
        if (*writes > 0) figures[Figure::GameOverBytesPerWrite] = gameOver.bytesPerSecond / *writes;
    }

    session.type(" ");
    require(session.waitUntil([&] { return asksPlayAgain(game); }), "no \"Play Again?\" after Space");
    keepReading(session, 500ms);  // the first dozen ticks fill the sound queue at once
    const Watched playAgain = watch(settings, session, settings.waitLength);
    record(playAgain.activity, figures, Figure::PlayAgainCpu, Figure::PlayAgainWakeups);
    record(settings, playAgain, figures, Figure::ServerPlayAgainCpu, Figure::ServerPlayAgainWakeups);

    session.type("N");
    require(session.waitForExit().has_value(), "\"N\" did not end the game within 10 s");
}

void measureHelp(const Settings& settings, RunFigures& figures) {
    PtySession session = launch(settings, {"/?"});
    require(session.waitUntil([&] { return showsHelp(session); }), "no help screen within 10 s");
    keepReading(session, 300ms);
    const Watched help = watch(settings, session, settings.waitLength);
    record(help.activity, figures, Figure::HelpCpu, Figure::HelpWakeups);
    record(settings, help, figures, Figure::ServerHelpCpu, Figure::ServerHelpWakeups);
    session.type(" ");
    require(session.waitForExit().has_value(), "a key did not end the help screen within 10 s");
}

void measureLateServer(const Settings& settings, RunFigures& figures) {
    using sound::fixtures::DelayedProxy;
    using sound::fixtures::MonitorRecording;
    const std::string& folder = settings.servers.proxied;
    struct Late {
        std::chrono::milliseconds delay;
        Figure figure;
    };
    for (const Late late : {Late{700ms, Figure::IntroHeardLate}, Late{2500ms, Figure::DotsHeardLater}}) {
        MonitorRecording recording(addressIn(folder), folder + "/recording.raw");
        require(recording.running(), "parec records nothing from the private server");
        const DelayedProxy proxy(socketIn(folder), folder + "/late", late.delay);
        useSoundServer(proxy.address());
        const Clock::time_point launched = Clock::now();
        const std::size_t atLaunch = recording.samplesSoFar();
        PtySession session(e2eLaunch(settings, {"/D100"}));
        waitForPlay(session);
        std::size_t from = atLaunch;
        std::size_t to = recording.samplesSoFar();
        if (late.figure == Figure::DotsHeardLater) {
            // Two connections answered 2.5 s late each: steering begins once the device can be
            // ready, and the first step up eats the dot above the centre.
            keepReading(session, std::chrono::duration_cast<std::chrono::milliseconds>(launched + 7s - Clock::now()));
            from = recording.samplesSoFar();
            steer(session, GameScreen(session), 2);
            to = recording.samplesSoFar();
        }
        // What the game played up to `to` reaches the sink within its latency.
        figures[late.figure] = soundMilliseconds(recording.stopAfter(0.3), from, to + std::size_t{200} * 48);
    }
}

}  // namespace tavlik::measure
