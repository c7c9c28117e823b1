// The server over HTTPS with a certificate made for the test.
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "common/temp_dir.hpp"
#include "server/server_process.hpp"

namespace lanehold {

namespace test {
namespace {

using nlohmann::json;

// Writes a self-signed certificate for 127.0.0.1 and its private key as PEM files.
void WriteSelfSignedCertificate(const std::filesystem::path& certFile,
                                const std::filesystem::path& keyFile) {
  // The smart pointers free the key and certificate even when an ASSERT below returns early from
  // this helper.
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  ASSERT_TRUE(key);
  std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
  // X.509 versions count from zero, so 2 means version 3.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  // Starting a minute in the past means the certificate is already valid when the handshake runs;
  // it expires an hour from now.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Using the subject as issuer makes the certificate self-signed. Signing has to stay after all
  // the setters, because the signature covers the fields they fill in.
  X509_set_issuer_name(cert.get(), name);
  X509_set_pubkey(cert.get(), key.get());
  ASSERT_GT(X509_sign(cert.get(), key.get(), EVP_sha256()), 0);
  FILE* c = std::fopen(certFile.c_str(), "wb");
  FILE* k = std::fopen(keyFile.c_str(), "wb");
  ASSERT_TRUE(c && k);
  PEM_write_X509(c, cert.get());
  // Without a cipher the key is written unencrypted, so loading it needs no passphrase.
  PEM_write_PrivateKey(k, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(c);
  std::fclose(k);
}

TEST(HttpFrontTlsFiles, ServesHttpsWithTheGivenCertificateAndRefusesBrokenKeyFiles) {
  TempDir dir("lanehold-http-tls");
  const auto cert = dir / "cert.pem";
  const auto key = dir / "key.pem";
  WriteSelfSignedCertificate(cert, key);
  const std::string db = (dir / "backend.sqlite").string();
  {
    ServerProcess server({"--listen", "127.0.0.1:0", "--db", db, "--tls-cert", cert.string(),
                          "--tls-key", key.string()});
    httplib::SSLClient client(server.host(), server.port());
    // No certificate authority vouches for the self-signed certificate, so verification would fail
    // the handshake.
    client.enable_server_certificate_verification(false);
    // Without keep-alive the client would open a new connection per request, and the loop below
    // would no longer show several requests served over one TLS session.
    client.set_keep_alive(true);
    const json login = {{"customId", "device-tls-0001"}, {"createAccount", true}};
    auto l = client.Post("/v1/login", login.dump(), "application/json");
    ASSERT_TRUE(l) << httplib::to_string(l.error());
    ASSERT_EQ(l->status, 200);
    const std::string ticket = json::parse(l->body)["sessionTicket"];
    for (int i = 0; i < 3; ++i) {  // on the same connection
      auto t = client.Get("/v1/time", {{"Authorization", "Bearer " + ticket}});
      ASSERT_TRUE(t) << httplib::to_string(t.error());
      EXPECT_EQ(t->status, 200);
      // The bound is in milliseconds: a clock answering in seconds, about 1.7 billion, would fail
      // it.
      EXPECT_GT(json::parse(t->body)["unixMillis"].get<int64_t>(), 1'700'000'000'000);
    }
    // Plain HTTP on the HTTPS port gets no answer from the service.
    httplib::Client plain(server.host(), server.port());
    // Bounds the wait to two seconds in case the server leaves the plain request unanswered.
    plain.set_read_timeout(2, 0);
    auto p = plain.Get("/v1/time");
    EXPECT_TRUE(!p || p->status != 200);
    EXPECT_EQ(server.Stop(), 0);
  }
  // The certificate stays the good one, so the key file is the only broken input behind the
  // expected exit code 1.
  std::ofstream(dir / "broken.pem") << "not a key";
  EXPECT_EQ(RunServerCommand({"--listen", "127.0.0.1:0", "--db", db, "--tls-cert", cert.string(),
                              "--tls-key", (dir / "broken.pem").string()}),
            1);
}

}  // namespace
}  // namespace test

}  // namespace lanehold
