/*
 * Queues keys in a fixed ring, located by head_ and count_ alone.
 */
#include "console/keyboard_buffer.h"

#include <utility>

namespace tavlik::console {

void KeyboardBuffer::add(std::string key) {
    if (count_ == kCapacity) return;
    if (count_ > 0 && ring_[(head_ + count_ - 1) % kCapacity] == key) return;
    // The index wraps: head_ 14 with count_ 2 gives slot 1.
    ring_[(head_ + count_) % kCapacity] = std::move(key);
    ++count_;
}

std::string KeyboardBuffer::take() {
    if (count_ == 0) return {};
    std::string key = std::move(ring_[head_]);
    // A moved-from string has unspecified contents, so empty it.
    ring_[head_].clear();
    head_ = (head_ + 1) % kCapacity;
    --count_;
    return key;
}

}  // namespace tavlik::console
