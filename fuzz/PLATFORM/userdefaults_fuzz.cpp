// The user-defaults file reader over arbitrary bytes; what it reads must write back the same.
#include "HOST/userdefaults.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::map<std::string, std::string> values, again;
  std::vector<std::string> errors;
  host::Defaults_Parse(std::string_view(reinterpret_cast<const char*>(data), size), &values, &errors);
  host::Defaults_Parse(host::Defaults_Format(values), &again, &errors);
  if (again != values) abort();
  return 0;
}
