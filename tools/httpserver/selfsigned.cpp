#include "selfsigned.h"

#include <openssl/ec.h>
#include <openssl/x509v3.h>

namespace httpserver {

bool MakeSelfSigned(X509** certificate, EVP_PKEY** key) {
  EVP_PKEY* pkey = EVP_EC_gen("P-256");
  X509* x = X509_new();
  bool ok = pkey && x;
  if (ok) {
    // The field counts from zero, so 2 means X.509 v3.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    // Starting a minute in the past lets a peer whose clock runs slightly behind accept it.
    X509_gmtime_adj(X509_getm_notBefore(x), -60);
    X509_gmtime_adj(X509_getm_notAfter(x), 24 * 3600);
    X509_set_pubkey(x, pkey);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // The name is copied, so the common name must be in place before this call.
    X509_set_issuer_name(x, name);
    ok = X509_sign(x, pkey, EVP_sha256()) > 0;
  }
  if (!ok) {
    // Both free functions accept null, so a half-built pair needs no separate cases.
    X509_free(x);
    EVP_PKEY_free(pkey);
    return false;
  }
  *certificate = x;
  *key = pkey;
  return true;
}

namespace {

// The caller still has to set the issuer, add the extensions and sign.
X509* NewTestCertificate(EVP_PKEY* subjectKey, long serial, const char* commonName) {
  X509* x = X509_new();
  if (!x) return nullptr;
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), serial);
  X509_gmtime_adj(X509_getm_notBefore(x), -60);
  X509_gmtime_adj(X509_getm_notAfter(x), 24 * 3600);
  X509_set_pubkey(x, subjectKey);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(x), "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  return x;
}

bool AddTestExtension(X509* x, X509* issuer, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, x, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  // X509_add_ext stores a copy, so the extension is freed on either outcome.
  bool ok = extension && X509_add_ext(x, extension, -1) == 1;
  X509_EXTENSION_free(extension);
  return ok;
}

}  // namespace

bool MakeCaSigned(X509** certificate, EVP_PKEY** key, X509** authority) {
  EVP_PKEY* caKey = EVP_EC_gen("P-256");
  EVP_PKEY* leafKey = EVP_EC_gen("P-256");
  X509* ca = caKey ? NewTestCertificate(caKey, 1, "Loopback test CA") : nullptr;
  X509* leaf = leafKey ? NewTestCertificate(leafKey, 2, "127.0.0.1") : nullptr;
  bool ok = ca && leaf;
  if (ok) {
    X509_set_issuer_name(ca, X509_get_subject_name(ca));
    // The key identifier must be on the CA before the leaf's "keyid" extension, which is read from
    // the issuer.
    ok = AddTestExtension(ca, ca, NID_basic_constraints, "critical,CA:TRUE") &&
         AddTestExtension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign") &&
         AddTestExtension(ca, ca, NID_subject_key_identifier, "hash") && X509_sign(ca, caKey, EVP_sha256()) > 0;
  }
  if (ok) {
    X509_set_issuer_name(leaf, X509_get_subject_name(ca));
    ok = AddTestExtension(leaf, ca, NID_basic_constraints, "critical,CA:FALSE") &&
         AddTestExtension(leaf, ca, NID_subject_alt_name, "IP:127.0.0.1") &&
         AddTestExtension(leaf, ca, NID_ext_key_usage, "serverAuth") &&
         AddTestExtension(leaf, ca, NID_authority_key_identifier, "keyid") &&
         X509_sign(leaf, caKey, EVP_sha256()) > 0;
  }
  EVP_PKEY_free(caKey);
  if (!ok) {
    X509_free(ca);
    X509_free(leaf);
    EVP_PKEY_free(leafKey);
    return false;
  }
  *certificate = leaf;
  *key = leafKey;
  *authority = ca;
  return true;
}

}  // namespace httpserver
