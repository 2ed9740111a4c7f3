/*
 * Hands out at most one key a poll: keys now due join those waiting, the observer runs, then the
 * oldest key is taken.
 */
#include "sim/scripted_console.h"

namespace tavlik::sim {

std::string ScriptedConsole::readKey() {
    for (auto due = scheduled_.begin(); due != scheduled_.end() && due->first <= polls();) {
        waiting_.push_back(std::move(due->second));
        due = scheduled_.erase(due);
    }
    if (observer_) observer_(polls());
    if (waiting_.empty()) return {};
    std::string key = std::move(waiting_.front());
    waiting_.pop_front();
    return key;
}

}  // namespace tavlik::sim
