#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace tavlik::sim {

// A clock that moves only when told to. Whatever runs "beside" the game in simulation may
// watch it and catch up whenever it advances.
class SimulatedTime {
public:
    using Observer = std::function<void(std::int64_t nowNanos)>;

    std::int64_t nowNanos() const { return now_; }
    void advanceBy(std::int64_t nanos) { advanceTo(now_ + nanos); }
    void advanceTo(std::int64_t nanos);
    void addObserver(Observer observer) { observers_.push_back(std::move(observer)); }

private:
    std::int64_t now_ = 0;
    std::vector<Observer> observers_;
};

}  // namespace tavlik::sim
