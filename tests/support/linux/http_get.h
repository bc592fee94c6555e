#pragma once
// A plain HTTP/1.1 GET for tests of the status server: one connection per request, inside a
// test host's namespace when one is named, with every wait bounded.

#include <chrono>
#include <optional>
#include <string>

namespace av::test {

struct HttpAnswer {
    int status = 0;
    std::string headers;
    std::string body;
};

struct HttpRequest {
    std::string host = "127.0.0.1";
    int port = 0;
    std::string path = "/";
    std::string method = "GET";
    std::string authorization; // the header's value; none when empty
    std::string netns;         // a test host's namespace name; empty: this one
    std::chrono::milliseconds timeout{3000};
};

// Nothing when no answer came within the timeout.
std::optional<HttpAnswer> httpGet(const HttpRequest& request);

} // namespace av::test
