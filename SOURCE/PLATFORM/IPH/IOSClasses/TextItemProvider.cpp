/*
 * Picks the text that the share sheet gets for the chosen activity, through a table of rules
 * checked in order, with someText as the fallback.
 */
#include "TextItemProvider.h"

#include "HOST/device.h"
#include "HOST/sharesheet.h"

#include <initializer_list>

TextItemProvider::TextItemProvider(std::string placeholderItem) : placeholder(std::move(placeholderItem)) {}

std::string TextItemProvider::itemForActivityType(const std::string& type) const {
  auto is = [&type](std::initializer_list<const char*> types) {
    for (const char* t : types)
      if (type == t) return true;
    return false;
  };
  // This activity counts only from system version 7 on; below that it matches no rule and gets
  // someText.
  bool tencent = host::Device_SystemMajor() >= 7 && type == host::kActivityPostToTencentWeibo;
  struct Rule {
    bool matches;
    int text;
  };
  const Rule rules[] = {
      {is({host::kActivityPostToFacebook, "com.facebook.Facebook.ShareExtension"}), 2},
      {is({host::kActivityPostToTwitter, host::kActivityPostToWeibo}) || tencent, 4},
      {is({host::kActivityMessage, "com.facebook.Messenger.ShareExtension"}), 3},
      {is({host::kActivityMail, "com.google.Gmail.ShareExtension"}), 1},
  };
  // A matching rule whose text is empty is passed over, so an unset mail text ends in someText,
  // not in an empty share.
  for (const Rule& rule : rules)
    if (rule.matches && !textArray[static_cast<size_t>(rule.text)].empty())
      return textArray[static_cast<size_t>(rule.text)];
  return someText;
}
