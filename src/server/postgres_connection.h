#pragma once
#include <memory>
#include <string>

#include "server/store.h"

namespace tavlik::server {

// A connection to the PostgreSQL database at `uri` (postgresql://…), its tables made if missing.
std::unique_ptr<Connection> openPostgres(const std::string& uri);

}  // namespace tavlik::server
