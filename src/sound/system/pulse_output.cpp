/*
 * Plays the follower's samples on a PulseAudio server through callbacks on libpulse's own thread.
 * A ready context opens the stream, the stream's write requests pull samples from the follower,
 * and the follower's answer after each fill decides whether the stream is corked. Failures of the
 * stream are turned into failures of the context, so that one path drops both and arms a retry.
 * The pointers, timers and retry count are shared under the loop's lock, which libpulse holds
 * while it runs a callback; other threads read just the atomics without it.
 */
#include "sound/system/pulse_output.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <thread>

#include "sound/sample_clock.h"
#include "sound/system/sound_thread.h"

namespace tavlik::sound {

namespace {

// Multiplies before dividing, so whole samples survive: 40 ms at 48000 Hz is 1920 samples, 3840
// bytes.
constexpr std::uint32_t bytesOf(std::chrono::milliseconds span) {
    return static_cast<std::uint32_t>(kSampleRate * span.count() / 1000 * sizeof(std::int16_t));
}

// The follower's latency bounds how far ahead the server may ask. With the latency adjusted,
// the server's sink runs at tlength less twice minreq (PulseAudio's rule): a quarter each
// leaves the sink 20 ms a cycle (at half, it ran at its 0.5 ms floor, 2,000 wake-ups a second).
constexpr std::uint32_t kTargetBytes = bytesOf(AudioFollower::kAheadLimit);
// 960 bytes, or 10 ms: 3840 less twice 960 leaves 1920 bytes, the sink's 20 ms.
constexpr std::uint32_t kRequestBytes = kTargetBytes / 4;

}  // namespace

std::unique_ptr<PulseOutput> PulseOutput::start(AudioFollower& follower) {
    std::unique_ptr<PulseOutput> output(new PulseOutput(follower));
    output->loop_ = pa_threaded_mainloop_new();
    if (output->loop_ == nullptr) return nullptr;
    pa_threaded_mainloop_set_name(output->loop_, "tavlik-sound");
    {
        // The loop's thread leaves the game's signals to the game's thread.
        const AsyncSignalsBlocked blocked;
        if (pa_threaded_mainloop_start(output->loop_) < 0) return nullptr;
    }
    pa_threaded_mainloop_lock(output->loop_);
    output->connect();
    pa_threaded_mainloop_unlock(output->loop_);
    // Whether a server is there at all is known as soon as the socket connects or is refused,
    // which never waits on the server itself: the caller then knows at once where to play.
    const auto giveUp = std::chrono::steady_clock::now() + kLookLimit;
    // Polls once a millisecond, with the lock released between looks so that the loop's thread can
    // make progress. It ends on a refusal, when the state moves past connecting, or at the limit;
    // the output is returned in each case, and the caller asks refused().
    while (!output->refused() && std::chrono::steady_clock::now() < giveUp) {
        pa_threaded_mainloop_lock(output->loop_);
        const bool connecting =
            output->context_ != nullptr && pa_context_get_state(output->context_) == PA_CONTEXT_CONNECTING;
        pa_threaded_mainloop_unlock(output->loop_);
        if (!connecting) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return output;
}

// The stop comes first and without the lock, since it joins the loop's thread. After it no
// callback can run, so the rest needs no lock; timers belong to the loop and go before it.
PulseOutput::~PulseOutput() {
    if (loop_ == nullptr) return;
    // The thread only ever waits in poll, so it stops at once; dropping the connection closes
    // a socket and waits for no answer.
    pa_threaded_mainloop_stop(loop_);
    drop();
    if (retry_ != nullptr) pa_threaded_mainloop_get_api(loop_)->time_free(retry_);
    dropUncorkTimer();
    pa_threaded_mainloop_free(loop_);
}

void PulseOutput::connect() {
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Tavlik");
    if (context_ == nullptr) return retryLater();
    pa_context_set_state_callback(context_, onContextState, this);
    // Never start a server of our own.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        drop();
        retryLater();
    }
}

// Callbacks are cleared before disconnecting, because a disconnect changes the state and would
// otherwise re-enter onContextState() and this method. The pointers are nulled, so a second call
// does nothing.
void PulseOutput::drop() {
    if (stream_ != nullptr) {
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    if (context_ != nullptr) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
}

void PulseOutput::retryLater() {
    lost_.store(true, std::memory_order_release);
    if (!everReady_) refused_.store(true, std::memory_order_release);
    // One timer at a time. A full budget of 40 tries, 250 ms apart, lasts about 10 s; once it is
    // spent, nothing happens until wake() refills it.
    if (retry_ != nullptr || retriesLeft_ <= 0) return;
    --retriesLeft_;
    retry_ = startTimer(kRetry, [](pa_mainloop_api* loopApi, pa_time_event* event, const struct timeval*, void* self) {
        auto& output = *static_cast<PulseOutput*>(self);
        loopApi->time_free(event);
        // Cleared before connect(), which may fail at once and call retryLater(): a pointer still
        // set there would keep the next timer from being armed.
        output.retry_ = nullptr;
        output.connect();
    });
}

pa_time_event* PulseOutput::startTimer(std::chrono::steady_clock::duration wait, TimerFired fire) {
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    timeval at{};
    // The loop's timers take a wall-clock moment, so the wait is added to the present time of day.
    pa_timeval_add(pa_gettimeofday(&at),
                   static_cast<pa_usec_t>(std::chrono::duration_cast<std::chrono::microseconds>(wait).count()));
    return api->time_new(api, &at, fire, this);
}

void PulseOutput::onContextState(pa_context* context, void* self) {
    auto& output = *static_cast<PulseOutput*>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        output.everReady_ = true;
        output.retriesLeft_ = kRetriesPerStart;
        output.openStream();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        output.drop();
        output.retryLater();
        break;
    default: break;
    }
}

void PulseOutput::openStream() {
    const pa_sample_spec sampleFormat{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(kSampleRate), 1};
    stream_ = pa_stream_new(context_, "Tavlik", &sampleFormat, nullptr);
    if (stream_ == nullptr) return;
    pa_stream_set_state_callback(stream_, onStreamState, this);
    pa_stream_set_write_callback(stream_, onWrite, this);
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = kTargetBytes;
    attributes.prebuf = static_cast<std::uint32_t>(-1);
    attributes.minreq = kRequestBytes;
    attributes.fragsize = static_cast<std::uint32_t>(-1);
    follower_.restart();
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY);
    // The last connection may have ended while corked; a new stream starts uncorked. lost_ stays
    // set until the stream itself is ready.
    corked_.store(false, std::memory_order_release);
    if (pa_stream_connect_playback(stream_, nullptr, &attributes, flags, nullptr, nullptr) < 0) {
        pa_context_disconnect(context_);  // reported as a failure, and tried again
    }
}

void PulseOutput::onStreamState(pa_stream* stream, void* self) {
    auto& output = *static_cast<PulseOutput*>(self);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_READY) output.lost_.store(false, std::memory_order_release);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) pa_context_disconnect(output.context_);
}

void PulseOutput::onWrite(pa_stream*, std::size_t bytes, void* self) { static_cast<PulseOutput*>(self)->write(bytes); }

void PulseOutput::write(std::size_t bytes) {
    void* data = nullptr;
    if (pa_stream_begin_write(stream_, &data, &bytes) < 0 || data == nullptr) return;
    follower_.fill(std::span(static_cast<std::int16_t*>(data), bytes / sizeof(std::int16_t)));
    // Whole samples only: for 961 bytes, 480 samples are filled and 960 bytes written.
    pa_stream_write(stream_, data, bytes - bytes % sizeof(std::int16_t), nullptr, 0, PA_SEEK_RELATIVE);
    if (const auto until = follower_.pauseUntil()) {
        // Dropping the operation doesn't cancel it; the reply is just not waited for.
        pa_operation_unref(pa_stream_cork(stream_, 1, nullptr, nullptr));
        corked_.store(true, std::memory_order_release);
        // With max() no timer is set, and the next wake() uncorks.
        if (*until != std::chrono::steady_clock::time_point::max()) uncorkAt(*until);
    }
}

void PulseOutput::uncorkAt(std::chrono::steady_clock::time_point when) {
    dropUncorkTimer();
    // A moment already past gives a wait of zero; a negative one would wrap to a huge value in the
    // unsigned pa_usec_t.
    const auto wait = std::max(when - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration{});
    uncorkTimer_ =
        startTimer(wait, [](pa_mainloop_api* loopApi, pa_time_event* event, const struct timeval*, void* self) {
            auto& output = *static_cast<PulseOutput*>(self);
            loopApi->time_free(event);
            // Cleared first, since uncork() drops the timer and would free this event twice.
            output.uncorkTimer_ = nullptr;
            output.uncork();
        });
}

void PulseOutput::dropUncorkTimer() {
    if (uncorkTimer_ == nullptr) return;
    pa_threaded_mainloop_get_api(loop_)->time_free(uncorkTimer_);
    uncorkTimer_ = nullptr;
}

void PulseOutput::uncork() {
    // The timer can outlive the stream it was set for, so the state is checked afresh.
    if (stream_ == nullptr || pa_stream_get_state(stream_) != PA_STREAM_READY || !corked_.load()) return;
    dropUncorkTimer();
    // What the corked stream holds is silence: emptied, what comes next plays from the
    // follower's latency on.
    follower_.restart();
    pa_operation_unref(pa_stream_flush(stream_, nullptr, nullptr));
    pa_operation_unref(pa_stream_cork(stream_, 0, nullptr, nullptr));
    corked_.store(false, std::memory_order_release);
}

// Called from outside the loop's thread. While the stream plays, two atomic reads suffice and the
// lock is not taken.
void PulseOutput::wake() {
    if (!corked_.load(std::memory_order_acquire) && !lost_.load(std::memory_order_acquire)) return;
    pa_threaded_mainloop_lock(loop_);
    if (stream_ != nullptr && pa_stream_get_state(stream_) == PA_STREAM_READY && corked_.load()) {
        uncork();
    } else if (context_ == nullptr) {
        retriesLeft_ = kRetriesPerStart;
        // With a retry already pending, the refilled budget is enough: its timer will connect.
        if (retry_ == nullptr) connect();
    } else {
        // A connection is still being set up; should it fail, it has its full number of tries
        // again.
        retriesLeft_ = kRetriesPerStart;
    }
    pa_threaded_mainloop_unlock(loop_);
}

}  // namespace tavlik::sound
