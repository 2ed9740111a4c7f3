#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "sound/sound_event.h"

namespace tavlik::live {

// The one single-producer, single-consumer queue from the game's player to an audio output:
// the game pushes, the output's thread peeks and pops, and neither ever waits for the other.
class EventRing {
public:
    // Far more than a stalled output lets pile up in a minute of play (a blip is two events).
    static constexpr std::size_t kCapacity = 4096;

    // The producer's. False when full: the event is dropped and counted.
    bool push(const sound::StampedEvent& event) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == kCapacity) {
            dropped_.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        slots_[tail % kCapacity] = event;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    // The consumer's: the oldest event, or null when none waits.
    const sound::StampedEvent* peek() const {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return nullptr;
        return &slots_[head % kCapacity];
    }
    void pop() { head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }
    void popAll() { head_.store(tail_.load(std::memory_order_acquire), std::memory_order_release); }

    std::uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

private:
    std::array<sound::StampedEvent, kCapacity> slots_{};
    std::atomic<std::size_t> head_{0};
    std::atomic<std::size_t> tail_{0};
    std::atomic<std::uint64_t> dropped_{0};
};

}  // namespace tavlik::live
