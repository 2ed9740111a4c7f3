/*
 * Builds and throws the program's fatal errors; what() gives the kind's message, a space and the
 * place.
 */
#include "support/fatal_error.h"

namespace tavlik::support {

const char* fatalMessage(FatalKind kind) {
    switch (kind) {
    case FatalKind::Overflow: return "Overflow";
    case FatalKind::TypeMismatch: return "Type mismatch";
    case FatalKind::IllegalFunctionCall: return "Illegal function call";
    }
    return "Illegal function call";
}

// The base class is built before the members, so the message copies `where` before where_ takes it
// by move.
FatalError::FatalError(FatalKind kind, std::string where)
    : std::runtime_error(std::string(fatalMessage(kind)) + " " + where), kind_(kind), where_(std::move(where)) {}

void fail(FatalKind kind, std::string where) { throw FatalError(kind, std::move(where)); }

}  // namespace tavlik::support
