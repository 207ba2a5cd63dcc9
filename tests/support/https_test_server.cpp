/*
 * Runs a small HTTPS server on the loopback address for client tests, with certificates generated
 * in memory on first use. The constructor picks a certificate, opens a listening socket on a free
 * port and starts one thread, which accepts connections and answers them one after another. A test
 * sets the reply beforehand and can read the last request line afterwards; both are shared with
 * the thread under a mutex. The destructor raises a stop flag that the thread's loops watch, and
 * joins the thread before it releases the socket and the TLS context.
 */
#include "tests/support/https_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace duskfall::test {

namespace {

// Takes the oldest entry off OpenSSL's error queue for the message, so call it straight after the
// failing step.
[[noreturn]] void fail(const std::string& what) {
    char buf[256] = {};
    ERR_error_string_n(ERR_get_error(), buf, sizeof buf);
    throw std::runtime_error("test certificates: " + what + ": " + buf);
}

// Owns its key pair until the end of the scope. Pass it by reference: each destructor frees the
// pointer it holds.
struct Key {
    EVP_PKEY* key = nullptr;
    Key() : key(EVP_EC_gen("P-256")) {
        if (!key) fail("key generation");
    }
    ~Key() { EVP_PKEY_free(key); }
};

struct Cert {
    X509* cert = X509_new();
    ~Cert() { X509_free(cert); }
};

// The context names issuer and subject because some values are computed from them: "hash" for the
// subject key identifier digests the subject's public key, so that key must already be set. Adding
// the extension stores a copy, hence the free afterwards.
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext || !X509_add_ext(cert, ext, -1)) fail("extension");
    X509_EXTENSION_free(ext);
}

// A certificate for `subjectKey` named `commonName`, signed by `issuerKey` (itself
// when `issuer` is null).
void makeCert(Cert& out, const Key& subjectKey, const char* commonName, X509* issuer, const Key& issuerKey, bool ca,
              const char* altNames, long serial) {
    X509* c = out.cert;
    // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
    // Validity starts an hour in the past, so a slightly different clock doesn't reject a
    // certificate made just now.
    X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 7 * 24 * 3600);
    X509_set_pubkey(c, subjectKey.key);
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509_set_issuer_name(c, issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : c;
    addExtension(c, signer, NID_basic_constraints, ca ? "critical,CA:TRUE" : "critical,CA:FALSE");
    addExtension(c, signer, NID_key_usage, ca ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature");
    addExtension(c, signer, NID_subject_key_identifier, "hash");
    if (!ca) addExtension(c, signer, NID_ext_key_usage, "serverAuth");
    if (altNames) addExtension(c, signer, NID_subject_alt_name, altNames);
    // Signing comes last because the signature covers all the fields and extensions set above.
    if (!X509_sign(c, issuerKey.key, EVP_sha256())) fail("signing");
}

// The data pointer refers to memory the BIO owns, so the text is copied out before the BIO is
// freed.
std::string pem(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    std::string out(data, static_cast<std::size_t>(n));
    BIO_free(bio);
    return out;
}

std::string pem(EVP_PKEY* key) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    std::string out(data, static_cast<std::size_t>(n));
    BIO_free(bio);
    return out;
}

// Each bad certificate differs from the good one in one respect: `other` is signed by the same CA
// but carries another host's name, while `self` has the right names but no CA behind it. A
// client's refusal thus points to the check that caused it.
struct MadeCertificates {
    TempDir dir{"duskfall-certs"};
    TestCertificates certs;

    MadeCertificates() {
        Key caKey, serverKey, otherKey, selfKey;
        Cert ca, server, other, self;
        makeCert(ca, caKey, "duskfall test CA", nullptr, caKey, true, nullptr, 1);
        makeCert(server, serverKey, "localhost", ca.cert, caKey, false, "DNS:localhost,IP:127.0.0.1", 2);
        makeCert(other, otherKey, "other.invalid", ca.cert, caKey, false, "DNS:other.invalid", 3);
        makeCert(self, selfKey, "localhost", nullptr, selfKey, false, "DNS:localhost,IP:127.0.0.1", 4);
        certs.caCertPem = pem(ca.cert);
        certs.caKeyPem = pem(caKey.key);
        certs.serverCertPem = pem(server.cert);
        certs.serverKeyPem = pem(serverKey.key);
        certs.otherNameCertPem = pem(other.cert);
        certs.otherNameKeyPem = pem(otherKey.key);
        certs.selfSignedCertPem = pem(self.cert);
        certs.selfSignedKeyPem = pem(selfKey.key);
        certs.caFile = dir.path() / "ca.pem";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // anyone gets its path.
        std::ofstream(certs.caFile) << certs.caCertPem;
    }
};

// Certificate and key readers share one signature, so one template serves both. The caller owns
// the result and must check it for null, which means the text did not parse.
template <class T, class Read>
T* fromPem(const std::string& text, Read read) {
    BIO* bio = BIO_new_mem_buf(text.data(), static_cast<int>(text.size()));
    T* out = read(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return out;
}

const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "Status";
    }
}

}  // namespace

const TestCertificates& testCertificates() {
    // Made once per process, on the first call, and thread-safe as a local static; servers started
    // later therefore present certificates from the same CA.
    static const MadeCertificates made;
    return made.certs;
}

HttpsTestServer::HttpsTestServer(Certificate certificate) {
    // A client that hangs up mid-reply must not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    response_.body = "{}";
    const TestCertificates& c = testCertificates();
    const std::string* cert = &c.serverCertPem;
    const std::string* key = &c.serverKeyPem;
    if (certificate == Certificate::OtherName) cert = &c.otherNameCertPem, key = &c.otherNameKeyPem;
    if (certificate == Certificate::SelfSigned) cert = &c.selfSignedCertPem, key = &c.selfSignedKeyPem;
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    X509* x = fromPem<X509>(*cert, PEM_read_bio_X509);
    EVP_PKEY* k = fromPem<EVP_PKEY>(*key, PEM_read_bio_PrivateKey);
    if (!ctx || !x || !k || SSL_CTX_use_certificate(ctx, x) != 1 || SSL_CTX_use_PrivateKey(ctx, k) != 1)
        fail("server context");
    // The context holds its own references to certificate and key, so the local ones are released
    // here.
    X509_free(x);
    EVP_PKEY_free(k);
    ctx_ = ctx;

    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;  // any free port
    socklen_t len = sizeof addr;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("test server: cannot listen on 127.0.0.1");
    // getsockname has replaced the requested port 0 with the one the system chose.
    port_ = ntohs(addr.sin_port);
    // Started last, since the thread uses the listener and the context at once. The socket is
    // already listening, so a client may connect as soon as the constructor returns.
    thread_ = std::thread([this] { serve(); });
}

HttpsTestServer::~HttpsTestServer() {
    // The flag must be set before the join, or the thread would not end; socket and context are
    // released only after it, when nothing uses them any more.
    stopping_ = true;
    thread_.join();
    ::close(listener_);
    SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

// Applies to requests whose headers have not been fully read yet; a reply already under way keeps
// the copy it took.
void HttpsTestServer::respond(Response response) {
    std::lock_guard lock(mutex_);
    response_ = std::move(response);
}

std::string HttpsTestServer::lastRequestLine() const {
    std::lock_guard lock(mutex_);
    return lastRequestLine_;
}

void HttpsTestServer::serve() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        // Waiting at most 20 ms at a time, instead of blocking in accept, lets the loop notice the
        // stop flag.
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) continue;
        // Two seconds for each receive or send, so a silent client can't hold up the only thread,
        // or the destructor's join, for good.
        timeval limit{2, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        handle(fd);
        ::close(fd);
    }
}

void HttpsTestServer::handle(int fd) {
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
    SSL_set_fd(ssl, fd);
    // Frees the TLS session on every return below. The descriptor stays open, as SSL_set_fd does
    // not hand over its ownership; serve() closes it.
    std::unique_ptr<SSL, void (*)(SSL*)> guard(ssl, SSL_free);
    if (SSL_accept(ssl) != 1) return;  // e.g. the client refused our certificate
    std::string request;
    char buf[4096];
    // Stops at the blank line that ends the headers, or once 16384 bytes have come without one; a
    // request body is not waited for.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
        const int n = SSL_read(ssl, buf, sizeof buf);
        if (n <= 0) return;
        request.append(buf, static_cast<std::size_t>(n));
    }
    Response r;
    {
        // The reply is copied so that the lock is not held through the stall and the sending,
        // which would block respond() and lastRequestLine().
        std::lock_guard lock(mutex_);
        lastRequestLine_ = request.substr(0, request.find("\r\n"));
        r = response_;
    }
    ++requests_;
    // The stall sleeps in 5 ms slices, so destroying the server cuts even a long one short.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(r.stallSeconds);
    while (!stopping_ && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (stopping_) return;
    std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + reason(r.status) +
                       "\r\nContent-Type: application/json; charset=utf-8\r\nConnection: close\r\n";
    // The declared length includes the filler. Without the header, the client learns where the
    // body ends from the connection closing.
    if (r.declareLength) head += "Content-Length: " + std::to_string(r.body.size() + r.fillerBytes) + "\r\n";
    head += "\r\n";
    const std::string start = head + r.body;
    if (SSL_write(ssl, start.data(), static_cast<int>(start.size())) <= 0) return;
    const std::string filler(16384, ' ');
    // Filler goes out in blocks of up to 16384 spaces: 40000 bytes take two full blocks and one of
    // 7232. A large body thus needs no large buffer, and the stop flag is checked between blocks.
    for (std::size_t sent = 0; sent < r.fillerBytes && !stopping_; sent += filler.size()) {
        const std::size_t n = std::min(filler.size(), r.fillerBytes - sent);
        if (SSL_write(ssl, filler.data(), static_cast<int>(n)) <= 0) return;  // the client gave up
    }
    SSL_shutdown(ssl);
}

}  // namespace duskfall::test
