#pragma once
// A throwaway certificate authority and a server certificate it signed, made with OpenSSL at
// test time and written as PEM files into a folder.

#include <filesystem>
#include <string>
#include <vector>

namespace ts::test {

struct TestCertificates {
    std::filesystem::path caFile;    // the authority's certificate
    std::filesystem::path certFile;  // the server's certificate
    std::filesystem::path keyFile;   // the server's private key

    // `subjectAltNames` as in OpenSSL's configuration ("DNS:localhost", "IP:127.0.0.1").
    static TestCertificates Create(const std::filesystem::path& folder, const std::string& subjectAltNames);
};

}  // namespace ts::test
