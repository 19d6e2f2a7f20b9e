#pragma once
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace httpserver {

// A fresh P-256 key and a self-signed certificate for 127.0.0.1, valid for a day; false
// when the library refuses. The caller frees both.
bool MakeSelfSigned(X509** certificate, EVP_PKEY** key);

// A fresh test CA and a certificate for 127.0.0.1 (subject alternative name IP) that it
// signs, both valid for a day; false when the library refuses. The caller frees all three.
bool MakeCaSigned(X509** certificate, EVP_PKEY** key, X509** authority);

}  // namespace httpserver
