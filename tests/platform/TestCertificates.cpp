/*
 * Generates a certificate authority and a server certificate signed by it, and writes them with
 * the server's key as PEM files. The authority is made first because the server certificate takes
 * its issuer name and key identifier from it and is signed with its key. Failures checked along
 * the way are thrown, and the owning pointers then free the OpenSSL objects made so far.
 */
#include "tests/platform/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace ts::test {
namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("OpenSSL: ") + what);
}

// `value` uses the syntax of OpenSSL's configuration. The context supplies the certificates from
// which "hash" and "keyid" are computed; it has no configuration database, so a value cannot refer
// to a section of one.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Check(extension != nullptr, value);
    X509_add_ext(cert, extension, -1);
    // X509_add_ext stored a copy, so this one is still ours to free.
    X509_EXTENSION_free(extension);
}

// A certificate for `key`, signed by `issuerKey` (self-signed when `issuer` is null).
Cert MakeCertificate(const char* commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, long serial,
                     const std::string& subjectAltNames) {
    Cert cert(X509_new());
    // The field counts from zero: 2 means X.509 version 3, which extensions require.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Valid from an hour ago, which tolerates small clock differences, until a day from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                               -1, -1, 0);
    // A self-signed certificate is its own issuer, so its subject name must be filled in before
    // this point.
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    // Must come before the authority identifier, which copies the issuer's subject identifier;
    // when self-signed, that is the one added here.
    AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    AddExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    if (issuer) {
        AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        AddExtension(cert.get(), signer, NID_subject_alt_name, subjectAltNames.c_str());
    } else {
        AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    // Signed last because the signature covers everything set above. X509_sign returns the
    // signature's size, or 0 on failure.
    Check(X509_sign(cert.get(), issuerKey, EVP_sha256()) > 0, "sign");
    return cert;
}

// Writes the certificate if there is one, otherwise the key. The key is not encrypted, so the
// server can load it without a passphrase.
void WritePem(const std::filesystem::path& file, X509* cert, EVP_PKEY* key) {
    FILE* out = std::fopen(file.c_str(), "w");
    Check(out != nullptr, "open output file");
    bool ok = cert ? PEM_write_X509(out, cert) == 1
                   : PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // Closed before the check, which may throw and would leave the file open.
    std::fclose(out);
    Check(ok, "write PEM");
}

}  // namespace

TestCertificates TestCertificates::Create(const std::filesystem::path& folder,
                                          const std::string& subjectAltNames) {
    Key caKey(EVP_EC_gen("P-256"));
    Key serverKey(EVP_EC_gen("P-256"));
    Check(caKey && serverKey, "key generation");
    Cert ca = MakeCertificate("Tilestack Test CA", caKey.get(), nullptr, caKey.get(), 1, "");
    // Serial numbers must differ within one issuer: the authority has 1, the server 2.
    Cert server = MakeCertificate("localhost", serverKey.get(), ca.get(), caKey.get(), 2, subjectAltNames);

    TestCertificates files{folder / "ca.pem", folder / "server.pem", folder / "server-key.pem"};
    WritePem(files.caFile, ca.get(), nullptr);
    WritePem(files.certFile, server.get(), nullptr);
    WritePem(files.keyFile, nullptr, serverKey.get());
    return files;
}

}  // namespace ts::test
