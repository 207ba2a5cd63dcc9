#pragma once
// HttpsTestServer: a small HTTPS server on 127.0.0.1 for tests and benchmarks, with
// certificates made when the program first asks for them, so nothing outside the
// machine and no certificate on disk beforehand is involved.
//
//   HttpsTestServer server;                       // certificate for localhost, 127.0.0.1
//   server.respond({200, R"({"code":0})"});
//   net.settings().trustFile = testCertificates().caFile.string();  // trusted here only
//   net.get("https://" + server.host() + "/getIp");
//
// The certificates: a test CA (its PEM file is the only thing the client trusts), a
// server certificate it signed for "localhost" and 127.0.0.1, one it signed for
// another name, and a self-signed one nobody trusts. One connection is served at a
// time; every reply closes its connection. A stalled reply waits on the server's
// thread and ends early when the server stops, so no test waits for it.

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "tests/support/temp_dir.h"

namespace duskfall::test {

struct TestCertificates {
    std::filesystem::path caFile;  ///< PEM of the test CA: the client's whole trust store
    std::string caCertPem, caKeyPem;
    std::string serverCertPem, serverKeyPem;        ///< CA-signed, localhost and 127.0.0.1
    std::string otherNameCertPem, otherNameKeyPem;  ///< CA-signed, for "other.invalid"
    std::string selfSignedCertPem, selfSignedKeyPem;
};

/// Made once per process (they take a moment), in a folder removed at exit.
const TestCertificates& testCertificates();

class HttpsTestServer {
public:
    enum class Certificate { Trusted, OtherName, SelfSigned };

    struct Response {
        int status = 200;
        std::string body;
        /// Seconds to wait before answering (the connection stays open).
        double stallSeconds = 0;
        /// Bytes of filler to send after the body (a reply far over any cap).
        std::size_t fillerBytes = 0;
        /// Send a Content-Length header (without one the reply ends when the connection closes).
        bool declareLength = true;
    };

    explicit HttpsTestServer(Certificate certificate = Certificate::Trusted);
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    /// The reply to every request from now on (default: 200 with "{}").
    void respond(Response response);
    int port() const { return port_; }
    /// "localhost:PORT"
    std::string host() const { return "localhost:" + std::to_string(port_); }
    /// Requests read in full so far.
    int requests() const { return requests_.load(); }
    /// The request line of the last one ("GET /getIp HTTP/1.1").
    std::string lastRequestLine() const;

private:
    void serve();
    void handle(int fd);

    void* ctx_ = nullptr;  // SSL_CTX
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    mutable std::mutex mutex_;
    Response response_;
    std::string lastRequestLine_;
    std::thread thread_;
};

}  // namespace duskfall::test
