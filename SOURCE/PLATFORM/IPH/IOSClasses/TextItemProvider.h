#pragma once
#include <array>
#include <string>

// The share sheet's text item: each kind of activity gets its own text. Texts by index:
// 0 subject, 1 mail, 2 social post, 3 message, 4 short post; 5 to 14 are not read.
class TextItemProvider {
 public:
  static constexpr int kTextCount = 15;

  explicit TextItemProvider(std::string placeholder);
  std::string item() const { return ""; }
  std::string activityViewControllerPlaceholderItem() const { return ""; }
  // The activity's own text when it is set, else someText.
  std::string itemForActivityType(const std::string& activityType) const;

  std::array<std::string, kTextCount> textArray;
  std::string someText;
  std::string placeholder;
};
