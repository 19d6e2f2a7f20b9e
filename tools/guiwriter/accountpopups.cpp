// The sample definition's account pop-ups: each child panel under the pop-up layer's input
// lock 1734 with its pop-up under it, as states the layer's requests reach. The ids between
// them (up from the shop's last pop-up object 1873) hang under 1734 too, plain, so that the
// tree stays depth first; the pop-ups' own objects stay plain.
#include "guiwriter/guiwriter.h"

namespace guiwriter {
namespace {
constexpr uint8_t kApState = 7, kApStateClass = 1;
constexpr int32_t kInputLock = 1734, kFirst = 1874, kLast = 1971;

// Panel and its pop-up: the security dialog, Facebook link, medium and code entries, the
// switch and new-game pop-ups, the notices and messages, and the two rating pop-ups.
struct ApPair {
  int32_t panel, popup;
};
constexpr ApPair kPairs[] = {{1893, 1894}, {1895, 1896}, {1937, 1938}, {1939, 1940}, {1941, 1942},
                             {1943, 1944}, {1945, 1946}, {1947, 1948}, {1949, 1950}, {1951, 1952},
                             {1953, 1954}, {1955, 1956}, {1964, 1965}, {1966, 1967}, {1968, 1969},
                             {1970, 1971}};
}  // namespace

bool AccountPopupShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass) {
  if (id < kFirst || id > kLast) return false;
  *parent = kInputLock;
  for (const ApPair& p : kPairs)
    if (id == p.panel || id == p.popup) {
      *parent = id == p.panel ? kInputLock : p.panel;
      *type = kApState;
      *scriptClass = kApStateClass;
      break;
    }
  return true;
}

}  // namespace guiwriter
