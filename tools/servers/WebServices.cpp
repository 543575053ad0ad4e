/*
 * Answers the HTTP endpoints that Register attaches to an httplib server, mostly as small XML
 * documents built by RootDocument. Pairing keys live in the PincodeBook, and a PC's relay is
 * chosen by hashing its address over the configured relays. A phone's key is turned into the relay
 * that holds its PC, plus a signed ticket for that relay. The guess limiter and the usage log each
 * keep their own mutex, because main registers one WebServices object on the HTTP and HTTPS
 * listeners, each serving on its own thread.
 */
#include "WebServices.h"

#include "discovery/RelayGuestProtocol.h"
#include "GuestTicket.h"
#include "discovery/RelayRecord.h"
#include "platform/ClientSockets.h"

#include <httplib.h>

#include <algorithm>
#include <fstream>
#include <iostream>

namespace DarIdadod::Servers {

namespace {

// Content type of every XML answer; the text answers use text/plain instead.
constexpr const char* kXml = "text/xml; charset=utf-8";

// A phone gets a few minutes to use its ticket at the relay.
constexpr std::int64_t kTicketLifetimeSeconds = 300;

// Wrong pairing keys a phone's address may try per minute: enough for typing
// errors, far too few to sweep 10,000 keys.
constexpr std::size_t kWrongKeysPerMinute = 10;

// Used twice by LocateHost for each relay: once as the limit for connecting, once for waiting for
// the answer line.
constexpr int kRelayQueryLimitMs = 1000;

// Escapes only the three characters that can break element content; values only ever go between
// tags, so quotes stay as they are. For example, "a<b&c" becomes "a&lt;b&amp;c".
std::string Escaped(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '&': escaped += "&amp;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

void AnswerXml(httplib::Response& response, int status, const std::vector<std::pair<std::string, std::string>>& children)
{
    response.status = status;
    response.set_content(RootDocument(children), kXml);
}

// Failures and plain acknowledgements carry a single retVal element; the HTTP status and the
// retVal together tell the client which case occurred.
void AnswerRetVal(httplib::Response& response, int status, int retVal)
{
    AnswerXml(response, status, {{"retVal", std::to_string(retVal)}});
}

// A decimal pairing key of at most four digits; -1 otherwise.
int ParsePincode(const std::string& text)
{
    // Checking the length before std::stoi keeps the value within 0..9999. "0042" parses as 42,
    // while "", "12345" and "-1" all give -1.
    if (text.empty() || text.size() > 4 || !std::all_of(text.begin(), text.end(), ::isdigit))
        return -1;
    return std::stoi(text);
}

// Report values are written one per line; nothing a client sends may start
// a line of its own.
std::string Printable(const std::string& text)
{
    // Every control byte, newline included, becomes '?', so "a\nb" is logged as "a?b".
    std::string printable = text;
    for (char& c : printable)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return printable;
}

// Mixes each byte into the state by xor and then multiply, so the result depends on every byte and
// on their order; ChooseRelay only compares these values.
std::uint64_t Fnv1a(const std::string& text)
{
    std::uint64_t hash = 1469598103934665603ULL;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

}  // namespace

std::string RootDocument(const std::vector<std::pair<std::string, std::string>>& children)
{
    // Element names are written as given; only values pass through Escaped.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>";
    for (const auto& [name, value] : children)
        xml += "<" + name + ">" + Escaped(value) + "</" + name + ">";
    return xml + "</root>\n";
}

// pincodes_ is built from options_, not from the moved-from parameter. This works because options_
// is declared before pincodes_ in the class and so is initialised first.
WebServices::WebServices(WebServiceOptions options)
    : options_(std::move(options)), pincodes_(options_.pincodeValidity)
{
}

void WebServices::Register(httplib::Server& server)
{
    // Wraps a member handler in a lambda that holds this, since httplib takes callables rather
    // than member pointers; the WebServices object must outlive the server.
    const auto bind = [this](void (WebServices::*handler)(const httplib::Request&, httplib::Response&)) {
        return [this, handler](const httplib::Request& request, httplib::Response& response) {
            (this->*handler)(request, response);
        };
    };
    server.Get("/remote/findRelay.php", bind(&WebServices::FindRelay));
    server.Get("/remote/getPincode.php", bind(&WebServices::GetPincode));
    server.Get("/remote/delPincode.php", bind(&WebServices::DelPincode));
    server.Get("/remote/guestRelay.php", bind(&WebServices::GuestRelay));
    server.Get("/auth/auth.kiv", bind(&WebServices::Version));
    server.Get("/remote/playing", bind(&WebServices::UsageReport));
    // All three launcher paths serve the same version file.
    for (const char* path :
         {"/dazeruvura/QxVersion.ini", "/quarvex/dazeruvura/ini/QxVersion.ini", "/dazeruvura/QxVersionnetcafe.ini"})
        server.Get(path, bind(&WebServices::UpdateFile));
}

const RelayEndpoint& WebServices::ChooseRelay(const std::string& key) const
{
    // Scores every relay by hashing the key joined with that relay's address and port, then picks
    // the highest score. A key's choice therefore changes only when a relay that now scores higher
    // is added, or when its current relay is removed. On equal scores max_element returns the
    // first. The list must not be empty; FindRelay checks this before calling.
    return *std::max_element(options_.relays.begin(), options_.relays.end(),
                             [&key](const RelayEndpoint& a, const RelayEndpoint& b) {
                                 return Fnv1a(key + "|" + a.address + ":" + std::to_string(a.port))
                                     < Fnv1a(key + "|" + b.address + ":" + std::to_string(b.port));
                             });
}

void WebServices::FindRelay(const httplib::Request& request, httplib::Response& response)
{
    // With no relay configured, for example --no-relay without --relay, the answer is 503 with
    // retVal 1.
    if (options_.relays.empty())
        return AnswerRetVal(response, 503, 1);
    // The PC's request names nothing but its address; that keeps one PC on
    // one relay across reconnections.
    const RelayEndpoint& relay = ChooseRelay(request.remote_addr);
    AnswerXml(response, 200, {{"ip", relay.address}, {"port", std::to_string(relay.port)}});
}

void WebServices::GetPincode(const httplib::Request& request, httplib::Response& response)
{
    const std::string udid = request.get_param_value("udid");
    if (!IsAcceptableUdid(udid))
        return AnswerRetVal(response, 400, 1);
    const auto code = pincodes_.Issue(udid);
    // An empty result from Issue is answered with 503 and retVal 1 instead of a key.
    if (!code)
        return AnswerRetVal(response, 503, 1);
    // alivetime is the key's validity in seconds, 180 unless configured otherwise.
    AnswerXml(response, 200,
              {{"pincode", std::to_string(*code)}, {"alivetime", std::to_string(pincodes_.Validity().count())}});
}

void WebServices::DelPincode(const httplib::Request& request, httplib::Response& response)
{
    const int code = ParsePincode(request.get_param_value("pincode"));
    // The book is not asked when the key does not parse. The answer is 200 in every case, with
    // retVal 0 only when a key was actually withdrawn.
    const bool withdrawn = code >= 0 && pincodes_.Withdraw(request.get_param_value("udid"), code);
    AnswerRetVal(response, 200, withdrawn ? 0 : 1);
}

void WebServices::GuestRelay(const httplib::Request& request, httplib::Response& response)
{
    const int code = ParsePincode(request.get_param_value("pincode"));
    // A key that does not parse is treated like a key that is not in the book.
    const auto udid = code >= 0 ? pincodes_.Resolve(code) : std::nullopt;
    if (!udid) {
        // Only failed lookups count toward the limit. Once the address has used its allowance, 429
        // replaces 404, and a correct key skips this check entirely.
        if (!WithinGuessLimit(request.remote_addr))
            return AnswerRetVal(response, 429, 1);
        return AnswerRetVal(response, 404, 1);
    }
    // retVal 2 separates a valid key whose PC is at no relay from an unknown key, which gets
    // retVal 1.
    const RelayEndpoint* relay = LocateHost(*udid);
    if (!relay)
        return AnswerRetVal(response, 404, 2);  // the PC is not logged in at any relay
    // The ticket binds the PC's udid to an expiry 300 seconds ahead and is signed with the secret
    // shared with the relays.
    AnswerXml(response, 200,
              {{"ip", relay->address},
               {"port", std::to_string(relay->port)},
               {"ticket", SignGuestTicket(options_.secret, *udid, UnixSeconds() + kTicketLifetimeSeconds)}});
}

bool WebServices::WithinGuessLimit(const std::string& address)
{
    // Keeps, for each address, the times of its wrong keys in the last minute. With ten already
    // recorded, the eleventh attempt is refused and not recorded. Attempts pass again once the
    // oldest recorded one is over a minute old.
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(guessLock_);
    // Once more than 10,000 addresses are held, every address whose newest attempt is over a
    // minute old is dropped; this bounds the map without losing any window still in use.
    if (guesses_.size() > 10000)
        std::erase_if(guesses_, [now](const auto& entry) {
            return entry.second.empty() || now - entry.second.back() > std::chrono::minutes(1);
        });
    auto& times = guesses_[address];
    std::erase_if(times, [now](auto when) { return now - when > std::chrono::minutes(1); });
    if (times.size() >= kWrongKeysPerMinute)
        return false;
    times.push_back(now);
    return true;
}

const RelayEndpoint* WebServices::LocateHost(const std::string& udid) const
{
    // With a single relay there is nothing to choose, so no relay is asked and that one is
    // returned.
    if (options_.relays.size() == 1)
        return &options_.relays.front();
    // The query carries the udid and a signature over "findhost:" plus the udid under the shared
    // secret, so only a holder of the secret can form it.
    const std::string query = std::string(Controller::GuestKeyword::FindHost) + ",0," + udid + ","
        + SignText(options_.secret, "findhost:" + udid);
    // Relays are asked in order, and the first whose answer has "1" as its third field wins. A
    // relay that cannot be reached, cannot be written to, or sends no line in time is skipped,
    // each costing up to about a second to connect and another to answer.
    for (const RelayEndpoint& relay : options_.relays) {
        int error = 0;
        Platform::UniqueSocket socket = Platform::ConnectTcp(relay.address, relay.port, kRelayQueryLimitMs, error);
        if (!socket.IsValid() || !Controller::WriteRecord(socket.Get(), query))
            continue;
        Controller::RecordLineReader reader;
        std::string answer;
        if (reader.Read(socket.Get(), answer, kRelayQueryLimitMs) != Controller::RecordLineReader::Result::Line)
            continue;
        const auto pieces = Controller::SplitRecord(answer);
        if (pieces.size() >= 3 && pieces[2] == "1")
            return &relay;
    }
    return nullptr;
}

void WebServices::Version(const httplib::Request&, httplib::Response& response)
{
    AnswerXml(response, 200,
              {{"max_ver", options_.maxVersion}, {"min_ver", options_.minVersion}, {"app_link", options_.appLink}});
}

void WebServices::UpdateFile(const httplib::Request&, httplib::Response& response)
{
    // The same three settings as Version, as INI text under a [DARIDADOD2] section; an empty
    // appLink gives an empty DownloadUrl.
    response.set_content("[DARIDADOD2]\nVersion=" + options_.maxVersion + "\nMinVersion=" + options_.minVersion
                             + "\nDownloadUrl=" + options_.appLink + "\n",
                         "text/plain");
}

void WebServices::UsageReport(const httplib::Request& request, httplib::Response& response)
{
    // The line is Unix seconds, the client address and the path, followed by the five known
    // parameters as a query string. A missing parameter is written with an empty value, as in
    // "?guid=&build=...".
    std::string line = std::to_string(UnixSeconds()) + " " + Printable(request.remote_addr) + " /remote/playing";
    char separator = '?';
    for (const char* key : {"guid", "build", "version", "os", "lang"}) {
        line += separator + std::string(key) + "=" + Printable(request.get_param_value(key));
        separator = '&';
    }
    {
        std::lock_guard lock(logLock_);
        // The file is opened for each report in append mode, so a log renamed away is created
        // again at the next report.
        if (options_.logFile.empty()) {
            std::cout << line << std::endl;
        } else {
            std::ofstream log(options_.logFile, std::ios::app);
            log << line << '\n';
        }
    }
    response.set_content("OK", "text/plain");
}

}  // namespace DarIdadod::Servers
