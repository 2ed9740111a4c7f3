/*
 * Picks the database by the scheme of its address and wraps its opener in a PooledStore.
 */
#include "server/pooled_store.h"
#include "server/postgres_connection.h"
#include "server/sqlite_connection.h"

namespace tavlik::server {

std::unique_ptr<Store> openStore(const std::string& database, int connections) {
    const bool postgres = database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
    // The address is copied, as the pool calls the opener later too.
    if (postgres) return std::make_unique<PooledStore>([database] { return openPostgres(database); }, connections);
    return std::make_unique<PooledStore>([database] { return openSqlite(database); }, connections);
}

}  // namespace tavlik::server
