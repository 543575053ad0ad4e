#pragma once

// The one way the companion talks to a web server: a blocking GET of a small
// text resource (the relay web API, the version service, the usage report).

#include <cstddef>
#include <string>

namespace DarIdadod::Online {

// Bodies larger than this are refused: every resource we fetch is a few
// hundred bytes, and a server on the internet must not be able to make us
// hold an unbounded answer.
inline constexpr std::size_t kMaxHttpBodyBytes = 1024 * 1024;

// GETs an absolute http or https URL, following up to five redirects (from
// https only to https). `status` is written only when the
// request reached the server and an answer came back; callers start it at 0
// and treat anything but 200 as failure. `timeoutMs` > 0 limits connecting,
// and sending and receiving together take at most two more such limits; 0 or
// less keeps the library's defaults.
//
// Only "text/..." and "application/json..." answers are accepted. The body
// is read in a first piece of 4096 bytes and then pieces of 1024, each cut at
// its first zero byte. Every failure returns an empty body (or, for a
// transfer cut off midway, the part read so far) and never throws.
//
// Certificates are checked against the system's CA store, or against
// $SSL_CERT_FILE / $SSL_CERT_DIR when set; proxies come from the usual
// environment variables (http_proxy, https_proxy, no_proxy).
std::string HttpGet(const std::string& url, int& status, int timeoutMs);

}  // namespace DarIdadod::Online
