#pragma once
#include <atomic>
#include <memory>

#include "sound/system/audio_follower.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_time_event;
struct pa_mainloop_api;
struct timeval;

namespace tavlik::sound {

// The sound through a PulseAudio server (PipeWire's pulse server too), with libpulse's own
// thread: one stream of 48000 Hz mono whose write requests the follower fills. The stream is
// corked where the follower says nothing sounds (a corked stream costs neither side anything;
// SDL's paused device streams silence), and uncorked, emptied first, at the next note asked for
// or, in a long rest, by a timer before the rest's end. A connection that
// fails or is lost is tried again every kRetry while the game asks for notes. Nothing here
// ever waits on the server: neither a request nor the program's end.
class PulseOutput {
public:
    static constexpr std::chrono::milliseconds kRetry{250};
    static constexpr int kRetriesPerStart = 40;
    // How long the first start looks whether a server takes the connection at all.
    static constexpr std::chrono::milliseconds kLookLimit{50};

    // Starts connecting, waiting only until the socket is taken or refused (kLookLimit at
    // most); null when libpulse cannot start its thread.
    static std::unique_ptr<PulseOutput> start(AudioFollower& follower);
    ~PulseOutput();
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    // A note starts: the stream plays again if it was corked, the connection is tried again
    // if it was lost.
    void wake();
    // The server refused the first connection outright: there is none to try.
    bool refused() const { return refused_.load(std::memory_order_acquire); }

private:
    explicit PulseOutput(AudioFollower& follower) : follower_(follower) {}

    void connect();
    void drop();
    void retryLater();
    void openStream();
    void write(std::size_t bytes);
    // With the loop locked.
    void uncork();
    void uncorkAt(std::chrono::steady_clock::time_point when);
    void dropUncorkTimer();
    // A one-shot timer on the loop, `wait` from now; `fire` is handed this output.
    using TimerFired = void (*)(pa_mainloop_api*, pa_time_event*, const timeval*, void*);
    pa_time_event* startTimer(std::chrono::steady_clock::duration wait, TimerFired fire);
    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onWrite(pa_stream* stream, std::size_t bytes, void* self);

    AudioFollower& follower_;
    pa_threaded_mainloop* loop_ = nullptr;
    // Below: the loop's thread, or another with the loop locked.
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    pa_time_event* retry_ = nullptr;
    pa_time_event* uncorkTimer_ = nullptr;
    int retriesLeft_ = kRetriesPerStart;
    bool everReady_ = false;
    std::atomic<bool> corked_{false};
    std::atomic<bool> lost_{false};
    std::atomic<bool> refused_{false};
};

}  // namespace tavlik::sound
