/*
 * Checks Online::HttpGet against local scripted servers and raw sockets. It covers which URLs are
 * refused before any request, which Content-Types let a body through, how bodies are cut at zero
 * bytes and capped at kMaxHttpBodyBytes, that redirects from https never lead to http, and that
 * unreachable or silent servers give an empty body and status 0 within the limit. Each call fills
 * in the status by reference and takes a time limit in milliseconds. An empty body with status 0
 * means no answer was obtained at all.
 */
#include "online/HttpClient.h"

#include "support/ScriptedHttpServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>

namespace DarIdadod::Test {
namespace {

using Online::HttpGet;
using namespace std::chrono_literals;

TEST(HttpGetTest, OnlyHttpAndHttpsOfRealHostsAreFetched)
{
    // Other schemes, text that is not a URL, an empty string and hosts under the reserved .invalid
    // name all give an empty body and leave the status at 0; "INVALID." shows that upper case and
    // a trailing dot do not get past the check.
    for (const std::string url : {"ftp://127.0.0.1/file.txt", "file:///etc/hostname", "not a url", "",
                                  "https://api.daridadod2.invalid/remote/findRelay.php", "http://INVALID./x"}) {
        int status = 0;
        EXPECT_EQ(HttpGet(url, status, 1000), "") << url;
        EXPECT_EQ(status, 0) << url;
    }
}

TEST(HttpGetTest, ContentTypeDecidesWhetherTheBodyIsAccepted)
{
    struct Case {
        const char* contentType;
        bool accepted;
    };
    // Only text/xml, text/plain and application/json are accepted, with any parameters after a
    // semicolon allowed; the status is still filled in when the body is refused.
    const Case cases[] = {
        {"text/xml", true},
        {"text/plain; charset=utf-8", true},
        {"application/json", true},
        {"application/json; charset=utf-8", true},
        {"application/xml", false},
        {"Text/xml", false},  // compared with case
        {"application/octet-stream", false},
        {"", false},  // no Content-Type at all
    };
    ScriptedHttpServer server;
    for (const Case& item : cases) {
        server.Answer("/doc", {200, item.contentType, "<root><a>1</a></root>"});
        int status = 0;
        const std::string body = HttpGet(server.BaseUrl() + "/doc", status, 2000);
        EXPECT_EQ(status, 200) << item.contentType;
        EXPECT_EQ(body, item.accepted ? "<root><a>1</a></root>" : "") << item.contentType;
    }
}

TEST(HttpGetTest, BodiesAreReturnedWholeAndCutAtZeroBytesPerReadPiece)
{
    const std::string big(10000, 'x');
    // 7 + 4089 = 4096 bytes, so the zero byte falls in the first piece and "tail" in the next;
    // only what precedes the zero and the later piece survive, giving "abctail".
    const std::string zeroInFirstPiece = std::string("abc\0def", 7) + std::string(4096 - 7, 'y') + "tail";
    std::string zeroInSecondPiece = std::string(4096, 'a') + std::string(1024, 'b') + "c";
    zeroInSecondPiece[4096 + 10] = '\0';
    struct Case {
        const char* label;
        std::string sent;
        std::string expected;
    };
    // A body one byte over kMaxHttpBodyBytes comes back empty, while exactly that size passes
    // whole, and the status is 200 in both cases.
    const Case cases[] = {
        {"over 4096 bytes", big, big},
        {"zero byte in the first 4096", zeroInFirstPiece, "abctail"},
        {"zero byte in the second piece", zeroInSecondPiece, std::string(4096, 'a') + std::string(10, 'b') + "c"},
        {"over the accepted size", std::string(Online::kMaxHttpBodyBytes + 1, 'z'), ""},
        {"exactly the accepted size", std::string(Online::kMaxHttpBodyBytes, 'z'),
         std::string(Online::kMaxHttpBodyBytes, 'z')},
    };
    ScriptedHttpServer server;
    for (const Case& item : cases) {
        server.Answer("/body", {200, "text/plain", item.sent});
        int status = 0;
        EXPECT_EQ(HttpGet(server.BaseUrl() + "/body", status, 5000), item.expected) << item.label;
        EXPECT_EQ(status, 200) << item.label;
    }
}

TEST(HttpGetTest, ErrorStatusWithTextBodyIsReturnedForTheCallerToJudge)
{
    ScriptedHttpServer server;
    int status = 0;
    // No answer is scripted for this path, so the server replies 404 with a text body, which
    // HttpGet returns rather than dropping; the query string reaches the server unchanged.
    EXPECT_EQ(HttpGet(server.BaseUrl() + "/missing?x=1", status, 2000), "not found");
    EXPECT_EQ(status, 404);
    EXPECT_EQ(server.Targets(), std::vector<std::string>{"/missing?x=1"});
}

// Whoever sits between the companion and a server could read and change an
// answer that a redirect sent over plain http; only an http request may be
// sent on to http.
TEST(HttpGetTest, RedirectsFromHttpsNeverLeadToHttp)
{
    ScriptedHttpServer plain;
    // SSL_CERT_FILE points certificate verification at the TLS server's own certificate, so the
    // https requests below can succeed.
    ScriptedHttpServer secure(HttpTransport::Tls);
    ::setenv("SSL_CERT_FILE", secure.CertificateFile().c_str(), 1);
    plain.Answer("/doc", {200, "text/plain", "plain answer"});
    plain.Answer("/to-https", {302, "text/plain", "", false, secure.BaseUrl() + "/doc"});
    secure.Answer("/doc", {200, "text/plain", "secure answer"});
    secure.Answer("/to-https", {302, "text/plain", "", false, secure.BaseUrl() + "/doc"});
    secure.Answer("/to-http", {302, "text/plain", "", false, plain.BaseUrl() + "/doc"});

    struct Case {
        const char* label;
        std::string url;
        std::string body;
    };
    const Case cases[] = {
        {"https to https is followed", secure.BaseUrl() + "/to-https", "secure answer"},
        {"http to https is followed", plain.BaseUrl() + "/to-https", "secure answer"},
        {"https to http is refused", secure.BaseUrl() + "/to-http", ""},
    };
    // Even the refused redirect leaves a nonzero status, because the first answer did arrive.
    for (const Case& item : cases) {
        int status = 0;
        EXPECT_EQ(HttpGet(item.url, status, 5000), item.body) << item.label;
        EXPECT_NE(status, 0) << item.label;
    }
    // The plain server sees only the request that starts the http-to-https case; the refused
    // redirect never reaches its /doc.
    EXPECT_EQ(plain.Targets(), std::vector<std::string>{"/to-https"}) << "nothing may reach the plain server after https";
    ::unsetenv("SSL_CERT_FILE");
}

// A server whose accept queue is full drops new connection attempts, like a
// host that does not answer at all.
TEST(HttpGetTest, UnreachableServerReturnsEmptyWithinAboutTheTimeLimit)
{
    // Binding to port 0 on loopback picks a free port, which getsockname reads back; listen with
    // backlog 0 and three pending connects leave HttpGet's own attempt unanswered.
    Platform::UniqueSocket listening(Platform::CreateTcpSocket());
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listening.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listening.Get(), 0), 0);
    ASSERT_EQ(::getsockname(listening.Get(), reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::vector<Platform::UniqueSocket> fillers;
    for (int i = 0; i < 3; ++i) {
        fillers.emplace_back(Platform::CreateTcpSocket());
        // Non-blocking, so each connect returns at once instead of waiting on the full queue; its
        // result is not checked.
        Platform::SetBlocking(fillers.back().Get(), false);
        ::connect(fillers.back().Get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/x";

    int status = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(HttpGet(url, status, 1000), "");
    // Five seconds leaves room above the 1000 ms limit while still catching a call that does not
    // honour it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "the call must give up after about a second";
    EXPECT_EQ(status, 0);
}

TEST(HttpGetTest, ServerThatNeverAnswersGivesEmptyBodyAndNoStatus)
{
    ScriptedHttpServer server;
    // The true field makes the server hold back this answer, so only the 500 ms limit can end the
    // wait.
    server.Answer("/slow", {200, "text/plain", "late", true});
    int status = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(HttpGet(server.BaseUrl() + "/slow", status, 500), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace DarIdadod::Test
