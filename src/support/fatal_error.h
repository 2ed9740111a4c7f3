#pragma once
#include <stdexcept>
#include <string>

namespace tavlik::support {

enum class FatalKind { Overflow, TypeMismatch, IllegalFunctionCall };

// The message the report shows: "Overflow", "Type mismatch" or "Illegal function call".
const char* fatalMessage(FatalKind kind);

// Thrown wherever a fatal error happens; the driver catches it, silences the sound and
// prints the report. `where` names the place, e.g. "in start-up".
class FatalError : public std::runtime_error {
public:
    FatalError(FatalKind kind, std::string where);
    FatalKind kind() const { return kind_; }
    const std::string& where() const { return where_; }

private:
    FatalKind kind_;
    std::string where_;
};

[[noreturn]] void fail(FatalKind kind, std::string where);

}  // namespace tavlik::support
