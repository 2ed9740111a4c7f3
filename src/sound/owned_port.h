#pragma once
#include <utility>

namespace tavlik::sound {

// The port a ToneDevice owns, held in a base of its own (base-from-member): listed before
// ToneRequests among the device's bases, it is built before the requests that keep a
// reference to it and destroyed after them.
template <class Port>
class OwnedPort {
protected:
    template <class... Args>
    explicit OwnedPort(Args&&... args) : port_(std::forward<Args>(args)...) {}

    Port port_;
};

}  // namespace tavlik::sound
