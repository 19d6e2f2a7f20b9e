#include "screenrig/homefixture.h"

namespace screenrig {
std::span<const blockfix::ObjectRow> Fixture_Chests() { return {}; }
}  // namespace screenrig
