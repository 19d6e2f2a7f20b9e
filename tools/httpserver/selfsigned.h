#pragma once
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace httpserver {

// A fresh P-256 key and a self-signed certificate for 127.0.0.1, valid for a day; false
// when the library refuses. The caller frees both.
bool MakeSelfSigned(X509** certificate, EVP_PKEY** key);

}  // namespace httpserver
