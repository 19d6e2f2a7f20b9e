// The share sheet and its per-activity texts.
#include "TextItemProvider.h"

#include "HOST/bundle.h"
#include "HOST/device.h"
#include "HOST/screen.h"
#include "HOST/sharesheet.h"
#include "HOST/url.h"
#include "engine/plat.h"

#include <cctype>
#include <memory>
#include <string>

namespace {

std::unique_ptr<TextItemProvider> g_provider;  // made on first use, kept for the process

TextItemProvider& Provider() {
  if (!g_provider) g_provider = std::make_unique<TextItemProvider>("Default text");
  return *g_provider;
}

bool ContainsIgnoringCase(std::string text, std::string part) {
  for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return text.find(part) != std::string::npos;
}

}  // namespace

void Plat_SetShareText(int index, const char* text) {
  if (index < 0 || index >= TextItemProvider::kTextCount) return;
  Provider().textArray[static_cast<size_t>(index)] = text ? text : "";
}

void Plat_ShowShareSheet(const char* text, const char* url, float anchorX, float anchorY) {
  TextItemProvider& provider = Provider();
  provider.someText = text ? text : "";
  host::ShareSheetSpec spec;
  TextItemProvider* held = &provider;
  spec.textForActivity = [held](const std::string& type) { return held->itemForActivityType(type); };
  spec.imagePath = host::Bundle_ResourcePath("profilePicDefault", "png");
  spec.imageQuality = 0.8f;
  // A text that makes no URL gives no link item.
  if (url && host::Url_IsValid(url)) spec.url = url;
  spec.subject = provider.textArray[0];
  spec.excludedActivities = {host::kActivityPrint,
                             host::kActivityAssignToContact,
                             host::kActivityCopyToPasteboard,
                             host::kActivitySaveToCameraRoll,
                             host::kActivityAirDrop,
                             host::kActivityOpenInIBooks,
                             host::kActivityAddToReadingList};
  int system = host::Device_SystemMajor();
  if (system >= 11) spec.excludedActivities.push_back(host::kActivityMarkupAsPdf);
  // A tablet shows the sheet in a popover at the anchor, where the system offers one.
  if (ContainsIgnoringCase(host::Device_ModelName(), "ipad") && system >= 8) {
    spec.popover = true;
    spec.anchor = {anchorX, anchorY, 0, 0};
  }
  host::ShareSheet_Present(spec);
}
