#pragma once
#include <memory>
#include <string>

#include "server/store.h"

namespace tavlik::server {

// A connection to the SQLite file at `path` (made, with its tables, if missing), in WAL mode.
std::unique_ptr<Connection> openSqlite(const std::string& path);

}  // namespace tavlik::server
