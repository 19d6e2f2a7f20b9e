#include "screenrig/homefixture.h"

namespace screenrig {
std::span<const blockfix::ObjectRow> Fixture_TabBar() { return {}; }
}  // namespace screenrig
