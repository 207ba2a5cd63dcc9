// HTTPS GET against a local server started here, with certificates made at run time
// and trusted by this program only: replies, failures and every limit.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/net/net.h"
#include "tests/support/https_test_server.h"
#include "tests/support/test_world.h"

namespace duskfall {
namespace {

using test::HttpsTestServer;
using test::TestWorld;
using ::testing::HasSubstr;

// Tests wait for a request by polling; this only stops a broken run, it measures nothing.
constexpr auto kGuard = std::chrono::seconds(30);

// Baseline for the tests here: trust comes from the test CA file, connections stay on this
// machine, and the environment is ignored so the developer's own setup cannot change a result. The
// 4096-byte cap is the number the size cases below are built around, so change them together.
NetSettings testSettings() {
    NetSettings s;
    s.trustFile = test::testCertificates().caFile.string();
    s.loopbackOnly = true;
    s.useEnvironment = false;
    s.limits.connectSeconds = 5;
    s.limits.totalSeconds = 5;
    s.limits.maxReplyBytes = 4096;
    return s;
}

// The result refers into the request, so the caller must keep the request alive while reading it.
// A request that outlasts the guard records a failure, and the reply is still returned, so the
// caller's checks run as well.
const HttpReply& await(const HttpRequest& r) {
    const auto until = std::chrono::steady_clock::now() + kGuard;
    while (!r.done() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(r.done()) << "the request never ended";
    return r.reply();
}

TEST(Net, GetsAReplyAndReportsEachFailure) {
    struct Case {
        const char* label;
        HttpsTestServer::Certificate certificate;
        HttpsTestServer::Response response;
        double totalSeconds;
        bool ok;
        // Zero marks a case that failed before any HTTP status could be relied on; the loop then
        // skips the status check.
        long status;
        const char* error;  // part of the error text
    };
    using Cert = HttpsTestServer::Certificate;
    const std::string big(100, 'x');
    const Case cases[] = {
        {"a reply", Cert::Trusted, {200, R"({"code":0})", 0, 0, true}, 5, true, 200, ""},
        {"an HTTP error", Cert::Trusted, {500, "oops", 0, 0, true}, 5, false, 500, "HTTP 500"},
        {"not found", Cert::Trusted, {404, "", 0, 0, true}, 5, false, 404, "HTTP 404"},
        // "Operation timed out", or under a heavy load "SSL connection timeout".
        {"a stall past the time limit", Cert::Trusted, {200, "{}", 20, 0, true}, 0.5, false, 0, "time"},
        {"a declared length over the cap",
         Cert::Trusted,
         {200, "{}", 0, 10'000'000, true},
         5,
         false,
         200,
         "larger than 4096 bytes"},
        {"an endless reply over the cap",
         Cert::Trusted,
         {200, "{}", 0, 10'000'000, false},
         5,
         false,
         200,
         "larger than 4096 bytes"},
        {"a reply just at the cap", Cert::Trusted, {200, std::string(4096, 'y'), 0, 0, true}, 5, true, 200, ""},
        {"a self-signed certificate", Cert::SelfSigned, {200, "{}", 0, 0, true}, 5, false, 0, "certificate"},
        {"a certificate for another name", Cert::OtherName, {200, "{}", 0, 0, true}, 5, false, 0, "localhost"},
    };
    // World, client and server are built anew for each row, so an earlier failure or an open
    // connection cannot affect the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TestWorld w;
        NetSettings settings = testSettings();
        settings.limits.totalSeconds = c.totalSeconds;
        Net& net = Net::install(w.engine(), settings);
        HttpsTestServer server(c.certificate);
        server.respond(c.response);
        const auto request = net.get("https://" + server.host() + "/getIp");
        const HttpReply& reply = await(*request);
        EXPECT_EQ(reply.ok(), c.ok) << reply.error;
        // Every string contains the empty string, so for rows that expect success this check
        // passes whatever the text; the ok() check above decides those.
        EXPECT_THAT(reply.error, HasSubstr(c.error));
        if (c.status) {
            EXPECT_EQ(reply.status, c.status);
        }
        if (c.ok) {
            EXPECT_EQ(reply.body, c.response.body);
        }
        // Holds for failed replies too: when the cap cuts a transfer short, what was kept must
        // still fit in 4096 bytes.
        EXPECT_LE(reply.body.size(), settings.limits.maxReplyBytes);
        // With a certificate the client rejects, the TLS handshake fails before any HTTP is sent,
        // so there is no request line to compare.
        if (c.certificate == Cert::Trusted) {
            EXPECT_EQ(server.lastRequestLine(), "GET /getIp HTTP/1.1");
        }
        // The request handle is still held here, so this shows that a finished request stops
        // counting by itself, not by being dropped.
        EXPECT_EQ(net.inFlight(), 0u);
    }
}

TEST(Net, RefusesWhatItMustNotReach) {
    struct Case {
        const char* url;
        bool loopbackOnly;
        const char* error;
    };
    // The ftp row turns loopbackOnly off, so its refusal must come from the scheme. The last row
    // passes both the scheme and the loopback rule and fails only when connecting.
    const Case cases[] = {
        {"http://localhost:1/getIp", true, "http"},  // plain HTTP is never spoken
        {"ftp://localhost:1/x", false, "ftp"},
        {"https://192.0.2.1:443/getIp", true, "refused to connect to 192.0.2.1"},  // off this machine
        {"https://localhost:1/getIp", true, "localhost"},                          // nothing listens there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        TestWorld w;
        NetSettings s = testSettings();
        s.loopbackOnly = c.loopbackOnly;
        Net& net = Net::install(w.engine(), s);
        // A refused URL still yields a request object; the refusal arrives through its reply like
        // any other failure, so callers need one error path only.
        const auto request = net.get(c.url);
        const HttpReply& reply = await(*request);
        EXPECT_FALSE(reply.ok());
        EXPECT_THAT(reply.error, HasSubstr(c.error));
    }
}

TEST(Net, OnlyTheTrustFileIsTrusted) {
    // Without the test CA the server's certificate is trusted by nothing on this machine.
    TestWorld w;
    NetSettings s = testSettings();
    s.trustFile.clear();
    Net& net = Net::install(w.engine(), s);
    // A server made the same way answers normally in RequestsEndOnTheMainThreadInARoutine, where
    // the trust file is set, so the missing file is what makes this one fail.
    HttpsTestServer server;
    const auto request = net.get("https://" + server.host() + "/getIp");
    const HttpReply& reply = await(*request);
    EXPECT_FALSE(reply.ok());
    EXPECT_THAT(reply.error, HasSubstr("certificate"));
}

TEST(Net, DroppingTheRequestOrTheEngineCancelsIt) {
    HttpsTestServer server;
    // The 60-second delay is longer than both the 5-second request limit and the 30-second guard,
    // so no reply can end either request during the test.
    server.respond({200, "{}", 60, 0, true});
    // Held by pointer, not in a TestWorld, so that the test can destroy the engine while a request
    // is still running.
    auto engine = std::make_unique<Engine>();
    Net& net = Net::install(*engine, testSettings());
    auto kept = net.get("https://" + server.host() + "/getIp");
    auto dropped = net.get("https://" + server.host() + "/getIp");
    // Taken before the request is dropped, because the condition is polled afterwards: a routine
    // waiting on a request must be released even when the request object is gone.
    RoutineWait wait = dropped->finished();
    dropped.reset();
    const auto until = std::chrono::steady_clock::now() + kGuard;
    while (!wait.condition() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(wait.condition());
    // Both requests started together with the same time limit. If the wait had ended by timing
    // out, this one would be over as well, so its still running points to the cancellation.
    EXPECT_FALSE(kept->done());
    EXPECT_EQ(net.inFlight(), 1u);
    // The engine goes while `kept` is in flight: it ends, cancelled, and nothing waits
    // for the server's minute.
    engine.reset();
    // Only the request handle is used from here on; it must stay readable after the engine that
    // served it has gone.
    EXPECT_TRUE(kept->done());
    EXPECT_EQ(kept->reply().error, "cancelled");
}

TEST(Net, RequestsEndOnTheMainThreadInARoutine) {
    TestWorld w;
    Net& net = Net::install(w.engine(), testSettings());
    HttpsTestServer server;
    server.respond({200, R"({"code":7})", 0, 0, true});
    Component* owner = w.add<test::Recorder>(w.make("Fetcher"));
    std::string got;
    std::thread::id resumedOn;
    // The lambda captures nothing and takes all it needs as parameters. Parameters live in the
    // coroutine's frame, while captures would live in this temporary closure, which is gone before
    // the routine resumes. The URL is taken by value for the same reason; the references point to
    // locals of the test.
    w.engine().startRoutine(*owner, "Fetch",
                            [](Net& n, std::string url, std::string& out, std::thread::id& on) -> Routine {
                                auto request = n.get(url);
                                co_await request->finished();
                                out = request->reply().body;
                                on = std::this_thread::get_id();
                            }(net, "https://" + server.host() + "/getIp", got, resumedOn));
    const auto until = std::chrono::steady_clock::now() + kGuard;
    // A non-empty body serves as the finish signal. The thread id is stored right after it with no
    // suspension between, so both are set once this loop sees the text.
    while (got.empty() && std::chrono::steady_clock::now() < until) {
        // Frames have to run for the routine to resume; sleeping alone would let the transfer end
        // but leave the routine waiting.
        w.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(got, R"({"code":7})");
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

// Builds up the sources in rising priority: nothing set, then the store, then the settings field.
// The store value stays in place at the end, so the last check shows that the field overrides it.
TEST(Net, LookupHostIsASettingWithNoDefault) {
    TestWorld w;
    NetSettings s = testSettings();
    Net& net = Net::install(w.engine(), s);
    std::string source;
    EXPECT_EQ(net.lookupHost(&source), "");
    EXPECT_EQ(source, "");
    w.setString("duskfall.lookupHost", "ip.example.org");
    EXPECT_EQ(net.lookupHost(&source), "ip.example.org");
    EXPECT_EQ(source, "store");
    // Changed after installation and after earlier lookups, so the host must be worked out on each
    // call and not remembered.
    net.settings().lookupHost = "localhost:8443";
    EXPECT_EQ(net.lookupHost(&source), "localhost:8443");
    EXPECT_EQ(source, "command line");
}

TEST(HttpsUrl, ASettingCannotChangeThePathOrScheme) {
    struct Case {
        const char* host;
        const char* url;  // empty: refused
    };
    // Accepted hosts are a name or address with an optional port. Ports 0 and 70000 lie outside 1
    // to 65535, while port 1 passes; an IPv6 address needs its brackets so that its colons are not
    // taken for the port's.
    const Case cases[] = {
        {"ip.example.org", "https://ip.example.org/getIp"},
        {"localhost:8443", "https://localhost:8443/getIp"},
        {"127.0.0.1:1", "https://127.0.0.1:1/getIp"},
        {"[::1]:8443", "https://[::1]:8443/getIp"},
        {"", ""},
        {"ip.example.org/evil", ""},
        {"ip.example.org?x=1", ""},
        {"user@ip.example.org", ""},
        {"https://ip.example.org", ""},
        {"ip.example.org:0", ""},
        {"ip.example.org:70000", ""},
        {"-bad.example.org", ""},
        {"ip example.org", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        std::string why;
        const auto url = httpsUrl(c.host, "/getIp", &why);
        EXPECT_EQ(url.value_or(""), c.url);
        // The reason is filled in exactly when the URL is refused, so a caller can show it without
        // a further check.
        EXPECT_EQ(why.empty(), url.has_value());
    }
    // The path must begin with a slash; otherwise it would run straight on from the host name.
    EXPECT_FALSE(httpsUrl("ip.example.org", "getIp"));
}

}  // namespace
}  // namespace duskfall
