#include "selfsigned.h"

#include <openssl/ec.h>
#include <openssl/x509v3.h>

namespace httpserver {

bool MakeSelfSigned(X509** certificate, EVP_PKEY** key) {
  EVP_PKEY* pkey = EVP_EC_gen("P-256");
  X509* x = X509_new();
  bool ok = pkey && x;
  if (ok) {
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    X509_gmtime_adj(X509_getm_notBefore(x), -60);
    X509_gmtime_adj(X509_getm_notAfter(x), 24 * 3600);
    X509_set_pubkey(x, pkey);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(x, name);
    ok = X509_sign(x, pkey, EVP_sha256()) > 0;
  }
  if (!ok) {
    X509_free(x);
    EVP_PKEY_free(pkey);
    return false;
  }
  *certificate = x;
  *key = pkey;
  return true;
}

}  // namespace httpserver
