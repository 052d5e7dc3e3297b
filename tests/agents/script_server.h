#pragma once
// A plain HTTP server on 127.0.0.1 for one test: answers GET of one path with a
// fixed body and anything else with 404, and counts the requests it read.
#include <string>

#include "../support/loopback_server.h"

namespace tovi::testing {

class ScriptServer : public testing_support::LoopbackServer {
public:
    ScriptServer(const std::string& path, const std::string& body)
        : LoopbackServer([path, body](const std::string& request) {
              if (request.rfind("GET " + path + " ", 0) == 0) return reply("200 OK", body);
              return reply("404 Not Found", "not found");
          }) {}
};

}  // namespace tovi::testing
