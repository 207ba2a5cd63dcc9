// The ad gate's public-IP lookup against a local HTTPS server started here (its
// certificates made at run time and trusted by this program only): each restricted
// city, near misses, damaged replies and every way the request can fail.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game/host/address_response.h"
#include "game/host/area_ad_mgr.h"
#include "platform/net/net.h"
#include "tests/support/https_test_server.h"
#include "tests/support/test_world.h"

namespace duskfall {
namespace {

using test::HttpsTestServer;
using test::TestWorld;
using ::testing::HasSubstr;

// Stops a broken run only; nothing here measures time.
constexpr auto kGuard = std::chrono::seconds(30);

// Builds a complete, well-formed reply around the city. The name is inserted without escaping, so
// it must hold no quote or backslash.
std::string reply(const std::string& city) {
    return R"({"code":200,"data":{"country":"中国","province":"广东省","city":")" + city +
           R"(","ip":"203.0.113.7","server_time":1707012000}})";
}

// Settings that keep a test to this machine: the environment is not consulted, only the test
// certificate authority is accepted and only loopback addresses may be reached. Passing null
// leaves the host empty.
NetSettings settingsFor(const HttpsTestServer* server) {
    NetSettings s;
    s.lookupHost = server ? server->host() : "";
    s.useEnvironment = false;
    s.trustFile = test::testCertificates().caFile.string();
    s.loopbackOnly = true;
    s.limits.totalSeconds = 5;
    // Small enough that the ten-million-byte reply below breaks it, with ample room for an
    // ordinary reply.
    s.limits.maxReplyBytes = 4096;
    return s;
}

/// A log line with `pattern` in it; "A * B" asks for A and, later on the line, B.
bool loggedLine(TestWorld& w, const std::string& pattern) {
    // Without a star, find() gives npos, so the first part is the whole pattern and the second is
    // empty, which matches anywhere.
    const std::size_t star = pattern.find(" * ");
    const std::string first = pattern.substr(0, star);
    const std::string then = star == std::string::npos ? "" : pattern.substr(star + 3);
    for (const std::string& line : w.logLines()) {
        // The second part is searched for only behind the first, so the order on the line matters.
        const std::size_t at = line.find(first);
        if (at != std::string::npos && line.find(then, at + first.size()) != std::string::npos) return true;
    }
    return false;
}

/// Runs frames until the lookup routine ends.
void finishLookup(TestWorld& w, AreaAdMgr& gate) {
    // The deadline is in real time, because the reply comes over a real connection while frames
    // advance the world's own clock.
    const auto until = std::chrono::steady_clock::now() + kGuard;
    while (w->isRoutineRunning(gate, "GetAddress") && std::chrono::steady_clock::now() < until) {
        w.frames(1);
        // Gives the connection a little real time between frames instead of spinning through them.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(w->isRoutineRunning(gate, "GetAddress")) << "the lookup never ended";
}

// A readable reply sets the verdict anew in either direction: the three listed cities turn it on,
// and another city turns it off even if it was on before. The name must match exactly, so a
// missing suffix or a trailing space is another city. Any failure, from a broken body to a
// rejected certificate, leaves the earlier verdict in place, which is why those rows start and end
// alike.
TEST(AreaAdMgrLookup, RestrictedCitiesAndWhatLeavesTheVerdictAlone) {
    struct Case {
        const char* label;
        HttpsTestServer::Certificate certificate;
        HttpsTestServer::Response response;
        double totalSeconds;
        bool before;      // 是禁区 before the lookup
        bool after;       // and after it
        const char* log;  // a line that must be logged
    };
    using Cert = HttpsTestServer::Certificate;
    const Case cases[] = {
        {"深圳市", Cert::Trusted, {200, reply("深圳市")}, 5, false, true, "深圳市"},
        {"成都市", Cert::Trusted, {200, reply("成都市")}, 5, false, true, "成都市"},
        {"南京市", Cert::Trusted, {200, reply("南京市")}, 5, false, true, "南京市"},
        {"a city without its suffix", Cert::Trusted, {200, reply("深圳")}, 5, false, false, "深圳"},
        {"another city", Cert::Trusted, {200, reply("北京市")}, 5, true, false, "北京市"},
        {"a city with a space", Cert::Trusted, {200, reply("深圳市 ")}, 5, false, false, "深圳市 "},
        {"not JSON",
         Cert::Trusted,
         {200, "<html>hello</html>"},
         5,
         true,
         true,
         "Failed to read city address: the reply is not JSON"},
        {"no data",
         Cert::Trusted,
         {200, R"({"code":200})"},
         5,
         true,
         true,
         "Failed to read city address: the reply has no data"},
        {"data that is no object",
         Cert::Trusted,
         {200, R"({"code":200,"data":"深圳市"})"},
         5,
         true,
         true,
         "the reply has no data"},
        {"an HTTP error",
         Cert::Trusted,
         {503, reply("深圳市")},
         5,
         false,
         false,
         "Failed to get city address: HTTP 503"},
        // "Operation timed out ...", or under a heavy load "SSL connection timeout".
        {"a stall past the time limit",
         Cert::Trusted,
         {200, reply("深圳市"), 20},
         0.5,
         false,
         false,
         "Failed to get city address: * time"},
        {"a reply far over the size cap",
         Cert::Trusted,
         {200, reply("深圳市"), 0, 10'000'000, false},
         5,
         false,
         false,
         "Failed to get city address: the reply is larger than 4096 bytes"},
        {"a server with the wrong certificate",
         Cert::SelfSigned,
         {200, reply("深圳市")},
         5,
         false,
         false,
         "Failed to get city address: SSL certificate problem"},
        {"a server named otherwise",
         Cert::OtherName,
         {200, reply("深圳市")},
         5,
         false,
         false,
         "Failed to get city address: SSL: no alternative certificate subject name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        HttpsTestServer server(c.certificate);
        server.respond(c.response);
        TestWorld w;
        NetSettings s = settingsFor(&server);
        // Overrides the shared limit of 5 seconds, so that the stall row fails after half a second
        // while the server would wait 20.
        s.limits.totalSeconds = c.totalSeconds;
        // The network has to be installed with these settings before the gate asks, as its request
        // goes through them.
        Net::install(w.engine(), s);
        AreaAdMgr& gate = AreaAdMgr::Ins(w.engine());
        // Preset so that a verdict left alone can be told from one written by the lookup.
        gate.是禁区 = c.before;
        gate.RequestAdress();
        // Set as soon as the request starts, before any answer, so it does not tell that the
        // verdict is final.
        EXPECT_TRUE(gate.禁区判断);
        finishLookup(w, gate);
        EXPECT_EQ(gate.是禁区, c.after);
        EXPECT_TRUE(loggedLine(w, c.log)) << ::testing::PrintToString(w.logLines());
        // With a rejected certificate the connection ends in the TLS handshake, before a request
        // line is sent, so there is none to compare.
        if (c.certificate == Cert::Trusted) {
            EXPECT_EQ(server.lastRequestLine(), "GET /getIp HTTP/1.1");
        }
    }
}

TEST(AreaAdMgrLookup, OneRequestAnEngine) {
    HttpsTestServer server;
    server.respond({200, reply("成都市")});
    TestWorld w;
    Net::install(w.engine(), settingsFor(&server));
    AreaAdMgr& gate = AreaAdMgr::Ins(w.engine());
    gate.CreateInstance();
    gate.CreateInstance();
    // CreateInstance loads the calendar as well as starting the lookup.
    EXPECT_TRUE(gate.gotSpecialDayInfo);
    finishLookup(w, gate);
    gate.RequestAdress();
    finishLookup(w, gate);
    // Two CreateInstance calls and a further direct request lead to a single request at the
    // server, even after the first one has ended.
    EXPECT_EQ(server.requests(), 1);
    EXPECT_TRUE(gate.是禁区);
    EXPECT_EQ(gate.gameObject().name(), "AreaAdMgr");
    // The gate's object sits in the kept scene, apart from the scenes that are loaded and
    // replaced.
    EXPECT_EQ(gate.gameObject().scene(), &w->keptScene());
}

// The host setting must be a bare host, with a port if needed. An empty one, one with a path or
// query, and one outside this machine each end the lookup with their own message and leave the
// verdict at false.
TEST(AreaAdMgrLookup, TheLookupHostIsASettingWithNoneBuiltIn) {
    struct Case {
        const char* host;
        const char* log;
    };
    const Case cases[] = {
        {"", "Failed to get city address: no lookup host is set"},
        {"ip.example.org/other?path", "Failed to get city address: the lookup host setting is not usable"},
        // Headless runs and tests reach no address off this machine, whatever is set.
        {"192.0.2.1:443", "Failed to get city address: refused to connect to 192.0.2.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        TestWorld w;
        NetSettings s = settingsFor(nullptr);
        s.lookupHost = c.host;
        Net::install(w.engine(), s);
        AreaAdMgr& gate = AreaAdMgr::Ins(w.engine());
        gate.RequestAdress();
        finishLookup(w, gate);
        EXPECT_FALSE(gate.是禁区);
        EXPECT_TRUE(w.logged(c.log)) << ::testing::PrintToString(w.logLines());
    }
}

TEST(AreaAdMgrLookup, AGateDestroyedMidLookupCancelsIt) {
    HttpsTestServer server;
    // The reply is held back for 20 seconds, so the request is surely still open when the gate is
    // destroyed.
    server.respond({200, reply("深圳市"), 20});
    TestWorld w;
    Net& net = Net::install(w.engine(), settingsFor(&server));
    AreaAdMgr& gate = AreaAdMgr::Ins(w.engine());
    gate.RequestAdress();
    // One deadline serves both waits below. The first wait matters: destroying the gate before the
    // server has seen the request would test a lookup that never got going.
    const auto until = std::chrono::steady_clock::now() + kGuard;
    while (server.requests() == 0 && std::chrono::steady_clock::now() < until) w.frames(1);
    w->destroy(&gate.gameObject());
    w.frames(1);
    while (net.inFlight() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Nothing may stay in flight for a gate that no longer exists, and giving up on purpose must
    // not be logged as an error.
    EXPECT_EQ(net.inFlight(), 0u);
    EXPECT_EQ(w.errorCount(), 0u);
}

// Members are matched by name and extra ones are skipped. A missing or wrongly typed member keeps
// its default and does not refuse the reply; only a body that is not JSON, is no object or has no
// data object is refused.
TEST(AddressResponse, ReadsMembersByName) {
    std::string error;
    auto r = parseAddressResponse(
        R"({"code":200,"extra":true,"data":{"city":"南京市","ip":"203.0.113.7","server_time":"soon","isp":"x"}})",
        &error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->code, 200);
    EXPECT_EQ(r->data.city, "南京市");
    EXPECT_EQ(r->data.ip, "203.0.113.7");
    EXPECT_EQ(r->data.province, "");    // missing: default
    EXPECT_EQ(r->data.server_time, 0);  // wrong type: default
    struct Case {
        const char* body;
        const char* why;
    };
    const Case refused[] = {
        {"", "not JSON"},
        {"[1,2]", "not an object"},
        {R"({"code":200,"data":null})", "no data"},
        {"{\"data\":{\"city\":\"\xFF\"}}", "not JSON"},               // not UTF-8
        {R"({"code":2E4142,"data":{"city":"深圳市"}})", "not JSON"},  // a number past any range
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.body);
        EXPECT_FALSE(parseAddressResponse(c.body, &error));
        // The same string is used for each row, so a refusal has to write its own reason over the
        // previous one.
        EXPECT_THAT(error, HasSubstr(c.why));
    }
}

}  // namespace
}  // namespace duskfall
