#pragma once
// The hall of fame over HTTP: submissions, boards, recordings and the page, on one
// httplib server. Holds no state but its limits: the games are all in the Store.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "server/rate_limit.h"
#include "server/recording_check.h"
#include "server/store.h"
#include "server/verify_pool.h"

namespace httplib {
class Server;
}

namespace tavlik::server {

struct ServiceSettings {
    int httpThreads = 256;  // a connection holds one while it is kept alive
    int verifiers = 4;
    int waitingReplays = 16;
    double perAddressPerMinute = 120;
    double perNamePerMinute = 30;
    std::chrono::seconds requestTimeout{5};
    std::string pageFile;  // the page, served at /tavlik.html (empty or missing: not served)
    CheckLimits limits;
    // The time of now, seconds since the epoch (a test sets its own).
    std::function<long long()> now;
};

class HallService {
public:
    HallService(Store& store, ServiceSettings settings);
    ~HallService();
    HallService(const HallService&) = delete;
    HallService& operator=(const HallService&) = delete;

    // Serves until stop(); false when the address cannot be listened on.
    bool bind(const std::string& host, int port);
    int bindAnyPort(const std::string& host);  // a free port, for the tests
    void listen();
    bool listening() const;
    void stop();

private:
    void routes();

    Store& store_;
    ServiceSettings settings_;
    std::string page_;
    VerifyPool pool_;
    RateLimit perAddress_;
    RateLimit perName_;
    std::unique_ptr<httplib::Server> http_;
};

}  // namespace tavlik::server
