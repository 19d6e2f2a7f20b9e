// Fuzzes the local peer's account answers with any call data: every service and the login
// read it against the fixture store; an answer is either a data object or a failure with
// its message, and the store keeps answering afterwards.
// Input: the call's data object text (at most 4 KiB used).
#include "backendpeer/replies_account.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace bp = backendpeer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) size = 4096;
  bp::AccountStore store;
  store.AddPlayer(bp::kAccountFixturePlayer, "Found Player");
  store.AddMedium(bp::kAccountFixturePlayer, bp::kMediumEmail, bp::kAccountFixtureEmail);
  bp::Call call;
  call.userId = "us-east-1:me";
  call.data.assign(reinterpret_cast<const char*>(data), size);
  using Method = std::string (bp::AccountStore::*)(const bp::Call&, int*, std::string*);
  const Method methods[] = {&bp::AccountStore::RecoverUsingMedium, &bp::AccountStore::SaveRecoveryMedium,
                            &bp::AccountStore::ConfirmRecoveryMedium, &bp::AccountStore::ValidateRecovery,
                            &bp::AccountStore::ConnectWithFacebook,  &bp::AccountStore::CognitoId,
                            &bp::AccountStore::Profile,              &bp::AccountStore::NewGuid,
                            &bp::AccountStore::CollectRatingReward,  &bp::AccountStore::Login};
  for (Method m : methods) {
    int code = 200;
    std::string message;
    std::string answer = (store.*m)(call, &code, &message);
    if (code == 200 ? (answer.empty() || answer.front() != '{' || answer.back() != '}') : message.empty()) std::abort();
  }
  // The fixture medium still finds its player.
  bp::Call recover;
  recover.data = std::string("{\"RecoveryMediumType\":1,\"Medium\":\"") + bp::kAccountFixtureEmail + "\"}";
  int code = 200;
  std::string message;
  store.RecoverUsingMedium(recover, &code, &message);
  if (code != 200 && message != bp::kDailyLimitMessage) std::abort();
  return 0;
}
