#include "support/SelfSignedCertificate.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace DarIdadod::Test {

namespace {

// These deleters let unique_ptr free the OpenSSL objects and close the PEM file on every return
// path.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateFree {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct ExtensionFree {
    void operator()(X509_EXTENSION* extension) const { X509_EXTENSION_free(extension); }
};
struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

constexpr const char* kLoopback = "127.0.0.1";

bool AddExtension(X509* certificate, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    std::unique_ptr<X509_EXTENSION, ExtensionFree> extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

// Valid from an hour ago for a day, named and addressed 127.0.0.1.
std::unique_ptr<X509, CertificateFree> MakeCertificate(EVP_PKEY* key)
{
    std::unique_ptr<X509, CertificateFree> certificate(X509_new());
    X509* raw = certificate.get();
    X509_NAME* name = X509_get_subject_name(raw);
    // Version 2 is X.509 v3, which extensions need. Copying the subject name into the issuer makes
    // the certificate self-signed. The chain stops at the first failing step, and any failure
    // hands back null instead of a half-built certificate.
    const bool made = X509_set_version(raw, 2) == 1 && ASN1_INTEGER_set(X509_get_serialNumber(raw), 1) == 1 &&
                      X509_gmtime_adj(X509_getm_notBefore(raw), -3600) &&
                      X509_gmtime_adj(X509_getm_notAfter(raw), 86400) && X509_set_pubkey(raw, key) == 1 &&
                      X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                                 reinterpret_cast<const unsigned char*>(kLoopback), -1, -1, 0) == 1 &&
                      X509_set_issuer_name(raw, name) == 1 &&
                      AddExtension(raw, NID_subject_alt_name, "IP:127.0.0.1") &&
                      X509_sign(raw, key, EVP_sha256()) > 0;
    if (!made)
        certificate.reset();
    return certificate;
}

std::string MakeFolder()
{
    const char* base = std::getenv("TMPDIR");
    // TMPDIR is used unless it is unset or empty. mkdtemp fills in the XXXXXX in place, and an
    // empty result means no folder was made.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/daridadod2-tls-XXXXXX";
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace

SelfSignedCertificate::SelfSignedCertificate() : context_(SSL_CTX_new(TLS_server_method())), folder_(MakeFolder())
{
    std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_EC_gen("P-256"));
    const auto certificate = key ? MakeCertificate(key.get()) : nullptr;
    if (!context_ || folder_.empty() || !certificate || SSL_CTX_use_certificate(context_.get(), certificate.get()) != 1 ||
        SSL_CTX_use_PrivateKey(context_.get(), key.get()) != 1) {
        ADD_FAILURE() << "no test certificate could be made";
        return;
    }
    // file_ is set before writing, so after a failed write File still names the path that was
    // tried.
    file_ = folder_ + "/loopback.pem";
    std::unique_ptr<std::FILE, FileClose> pem(std::fopen(file_.c_str(), "w"));
    if (!pem || PEM_write_X509(pem.get(), certificate.get()) != 1)
        ADD_FAILURE() << "the test certificate could not be written to " << file_;
}

SelfSignedCertificate::~SelfSignedCertificate()
{
    // Errors while removing are dropped so the destructor never throws.
    std::error_code ignored;
    if (!folder_.empty())
        std::filesystem::remove_all(folder_, ignored);
}

SelfSignedCertificate::Session SelfSignedCertificate::Accept(int connection) const
{
    // A null context from a failed construction, a bad descriptor or a failed handshake all give
    // nothing, and a partly made session is freed.
    Session session(context_ ? SSL_new(context_.get()) : nullptr);
    if (!session || SSL_set_fd(session.get(), connection) != 1 || SSL_accept(session.get()) != 1)
        return nullptr;
    return session;
}

}  // namespace DarIdadod::Test
