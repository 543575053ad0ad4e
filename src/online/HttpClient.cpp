/*
 * Performs one HTTP or HTTPS GET with libcurl and returns the body as text. HttpGet first rejects
 * URLs that are not http or https, or whose host ends in .invalid. It then sets up a transfer
 * whose write callback refuses non-text content types and bodies above kMaxHttpBodyBytes.
 * Afterwards, the status code is passed out when a response arrived, refusals return empty, and
 * the kept bytes are cut at zero bytes piece by piece.
 */
#include "online/HttpClient.h"

#include "platform/Diagnostics.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>

namespace DarIdadod::Online {

namespace {

constexpr std::size_t kFirstReadBytes = 4096;
constexpr std::size_t kLaterReadBytes = 1024;
constexpr long kMaxRedirects = 5;

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlTextDeleter {
    void operator()(char* text) const { curl_free(text); }
};

void Diagnose(std::string_view reason, const std::string& url)
{
    Platform::DiagnosticLine("online", std::string(reason) + " (" + url + ")");
}

void InitialiseOnce()
{
    static std::once_flag once;
    // call_once makes the global libcurl setup run a single time, even when several threads call
    // HttpGet at once.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string UrlPart(CURLU* parsed, CURLUPart part)
{
    char* raw = nullptr;
    // A part the URL lacks, such as the host of a URL without one, comes back empty.
    if (curl_url_get(parsed, part, &raw, 0) != CURLUE_OK)
        return {};
    std::unique_ptr<char, CurlTextDeleter> text(raw);
    return text.get();
}

// An http or https URL whose host can exist. Names under ".invalid" (the
// built-in server defaults) are never looked up, so an unconfigured companion
// sends not even a name query.
bool IsReachableWebUrl(const std::string& url)
{
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return false;
    const std::string scheme = UrlPart(parsed.get(), CURLUPART_SCHEME);
    std::string host = UrlPart(parsed.get(), CURLUPART_HOST);
    // Lower-casing and dropping trailing dots make "API.Example.INVALID." compare as
    // "api.example.invalid".
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    while (!host.empty() && host.back() == '.')
        host.pop_back();
    const bool reservedInvalid = host == "invalid" || host.ends_with(".invalid");
    return (scheme == "http" || scheme == "https") && !reservedInvalid;
}

bool IsHttpsUrl(const std::string& url)
{
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    return parsed && curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
           UrlPart(parsed.get(), CURLUPART_SCHEME) == "https";
}

bool IsTextContentType(const char* contentType)
{
    if (!contentType)
        return false;
    // These are prefix checks, so "text/html; charset=utf-8" and "application/json; charset=utf-8"
    // both pass.
    return std::strncmp(contentType, "text/", 5) == 0 || std::strncmp(contentType, "application/json", 16) == 0;
}

struct Transfer {
    CURL* easy = nullptr;
    std::string raw;
    bool typeChecked = false;
    bool refusedType = false;
    bool tooLarge = false;
};

std::size_t OnBodyBytes(char* bytes, std::size_t size, std::size_t count, void* context)
{
    auto& transfer = *static_cast<Transfer*>(context);
    const std::size_t length = size * count;
    // The type is checked once, on the first piece of the body, since the headers are complete by
    // then.
    if (!transfer.typeChecked) {
        transfer.typeChecked = true;
        char* contentType = nullptr;
        curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_TYPE, &contentType);
        transfer.refusedType = !IsTextContentType(contentType);
    }
    if (transfer.refusedType)
        return 0;  // ends the transfer
    // Returning fewer bytes than given makes curl stop with a write error; tooLarge lets HttpGet
    // tell this case apart from other failures.
    if (transfer.raw.size() + length > kMaxHttpBodyBytes) {
        transfer.tooLarge = true;
        return 0;
    }
    transfer.raw.append(bytes, length);
    return length;
}

// The body as the reader hands it over: a first piece of 4096 bytes, then
// pieces of 1024, each kept only up to its first zero byte.
std::string CutAtZeroBytesPerPiece(std::string_view raw)
{
    std::string body;
    body.reserve(raw.size());
    std::size_t piece = kFirstReadBytes;
    // For 5000 raw bytes the pieces are bytes 0 to 4095 and 4096 to 4999; a zero byte at 100 drops
    // bytes 100 to 4095 but keeps the whole second piece.
    for (std::size_t offset = 0; offset < raw.size(); offset += piece, piece = kLaterReadBytes) {
        const std::string_view chunk = raw.substr(offset, piece);
        body.append(chunk.substr(0, chunk.find('\0')));
    }
    return body;
}

void ApplyTrustedCertificatesFromEnvironment(CURL* easy)
{
    // These are set only when the variables are non-empty; otherwise libcurl keeps its built-in
    // certificate locations.
    if (const char* file = std::getenv("SSL_CERT_FILE"); file && *file)
        curl_easy_setopt(easy, CURLOPT_CAINFO, file);
    if (const char* folder = std::getenv("SSL_CERT_DIR"); folder && *folder)
        curl_easy_setopt(easy, CURLOPT_CAPATH, folder);
}

}  // namespace

std::string HttpGet(const std::string& url, int& status, int timeoutMs)
{
    // The URL is checked before curl_global_init, so a refused URL sets up nothing.
    if (!IsReachableWebUrl(url)) {
        Diagnose("not an http or https URL of a real host", url);
        return {};
    }
    InitialiseOnce();
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy)
        return {};

    Transfer transfer;
    transfer.easy = easy.get();
    CURL* handle = easy.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect never leaves https for http, where anyone on the way could
    // read and change the answer.
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, IsHttpsUrl(url) ? "https" : "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "DarIdadod2");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);  // safe on any thread
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBodyBytes);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    // A limit of 0 or below leaves curl's own defaults, which put no limit on the whole transfer.
    if (timeoutMs > 0) {
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
        // Connecting, sending and receiving each get the limit.
        curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, 3L * timeoutMs);
    }
    ApplyTrustedCertificatesFromEnvironment(handle);

    const CURLcode result = curl_easy_perform(handle);
    long responseCode = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &responseCode);
    // Without any response the code stays 0, and status keeps whatever value the caller set.
    if (responseCode > 0)
        status = static_cast<int>(responseCode);

    // An answer with an empty body, such as a 204, is still refused unless its Content-Type is
    // text.
    if (!transfer.typeChecked && responseCode > 0) {
        // No body arrived; the answer's type still decides.
        char* contentType = nullptr;
        curl_easy_getinfo(handle, CURLINFO_CONTENT_TYPE, &contentType);
        transfer.refusedType = !IsTextContentType(contentType);
    }
    if (transfer.refusedType) {
        Diagnose("answer is not text", url);
        return {};
    }
    if (transfer.tooLarge) {
        Diagnose("answer larger than the accepted size", url);
        return {};
    }
    // Other transfer errors are only logged; the bytes received before the error still go through
    // the cut below.
    if (result != CURLE_OK)
        Diagnose(curl_easy_strerror(result), url);
    return CutAtZeroBytesPerPiece(transfer.raw);
}

}  // namespace DarIdadod::Online
