#pragma once

// A key and a self-signed certificate for 127.0.0.1, made when the test
// runs, for TLS servers on loopback. A client trusts it through the PEM file
// (for example with $SSL_CERT_FILE).

#include <openssl/ssl.h>

#include <memory>
#include <string>

namespace DarIdadod::Test {

class SelfSignedCertificate {
public:
    SelfSignedCertificate();
    ~SelfSignedCertificate();

    SelfSignedCertificate(const SelfSignedCertificate&) = delete;
    SelfSignedCertificate& operator=(const SelfSignedCertificate&) = delete;

    // The certificate in PEM form, in a folder removed with this object.
    const std::string& File() const { return file_; }

    // A server side of TLS over the connected socket, handshake done;
    // nothing when the handshake fails.
    struct SslFree {
        void operator()(SSL* ssl) const { SSL_free(ssl); }
    };
    using Session = std::unique_ptr<SSL, SslFree>;
    Session Accept(int connection) const;

private:
    struct ContextFree {
        void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
    };
    std::unique_ptr<SSL_CTX, ContextFree> context_;
    std::string folder_;
    std::string file_;
};

}  // namespace DarIdadod::Test
