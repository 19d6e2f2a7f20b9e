/*
 * Only one ErrorCapture may live at a time: the codes sit in one list for the whole process, which
 * the constructor empties, and the destructor removes the observer.
 */
#include "testkit/errorcapture.h"

#include "engine/handler.h"

namespace testkit {

namespace {
std::vector<int32_t> g_codes;
void Observe(int32_t code) { g_codes.push_back(code); }
}  // namespace

ErrorCapture::ErrorCapture() {
  g_codes.clear();
  tvHandler_SetErrorObserver(Observe);
}
ErrorCapture::~ErrorCapture() { tvHandler_SetErrorObserver(nullptr); }
const std::vector<int32_t>& ErrorCapture::Codes() const { return g_codes; }
int32_t ErrorCapture::Last() const { return g_codes.empty() ? 0 : g_codes.back(); }
void ErrorCapture::Clear() { g_codes.clear(); }

}  // namespace testkit
