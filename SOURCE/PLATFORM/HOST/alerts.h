#pragma once
#include <functional>
#include <string>
#include <vector>

// Native alerts: at most one shows; a press calls its answer with the button index.
namespace host {

struct AlertSpec {
  std::string title;
  std::string message;
  std::vector<std::string> buttons;  // in order; the first is the cancel button
  bool legacy = false;               // the older alert view
};

void Alerts_Present(const AlertSpec& spec, std::function<void(int index)> onPress);
// Closes the alert without an answer.
void Alerts_Dismiss(bool animated);
bool Alerts_Showing();
AlertSpec Alerts_Current();
// The user presses button index (0-based); false when no alert or no such button.
bool Alerts_Press(int index);

}  // namespace host
