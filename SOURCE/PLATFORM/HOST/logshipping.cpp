/*
 * Ships nothing: both calls only leave a record, with the token reduced to whether one was given
 * and the line in full.
 */
#include "HOST/logshipping.h"

#include "HOST/recorder.h"

#include <string>

namespace host::LogShipping {

void Start(std::string_view accessToken) {
  Record(std::string("LogShipping.start(token=") + SecretMark(accessToken) + ")");
}

void Send(std::string_view token, std::string_view line) {
  Record(std::string("LogShipping.send(token=") + SecretMark(token) + ", line=" + std::string(line) + ")");
}

}  // namespace host::LogShipping
