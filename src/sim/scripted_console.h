#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "console/console.h"

namespace tavlik::sim {

// A console without a terminal: keys come from a script, by poll number, and nothing is
// shown. Used by the tests and the headless runner.
class ScriptedConsole final : public console::Console {
public:
    // Called before each poll with its 1-based number, e.g. to print the screen there.
    using PollObserver = std::function<void(std::uint64_t pollNumber)>;

    explicit ScriptedConsole(int startWidth = 80) : console::Console(startWidth) {}

    // Makes `key` waiting from poll `pollNumber` on (keys typed "between polls").
    void typeAt(std::uint64_t pollNumber, std::string key) { scheduled_.emplace(pollNumber, std::move(key)); }
    // Makes `key` waiting now.
    void type(std::string key) { waiting_.push_back(std::move(key)); }
    void setPollObserver(PollObserver observer) { observer_ = std::move(observer); }

    void present() override {}
    void waitForInput(TimePoint) override {}

    std::size_t keysWaiting() const { return waiting_.size(); }

protected:
    std::string readKey() override;

private:
    std::multimap<std::uint64_t, std::string> scheduled_;
    std::deque<std::string> waiting_;
    PollObserver observer_;
};

}  // namespace tavlik::sim
