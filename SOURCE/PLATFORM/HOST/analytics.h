#pragma once
#include <functional>
#include <string>
#include <string_view>

// Analytics package stand-in, with remote configuration and push messaging. Remote
// values come from the test hook SetFetchedValue; reads see them once activated.
namespace host::Analytics {

void Configure();
// The push-messaging instance token (setting "analytics.instance_token"); empty: none.
std::string InstanceToken();
void SetRemoteDefault(std::string_view key, std::string_view value);
// Completes at once with whether a fetch was possible (setting "analytics.fetch_ok").
void FetchRemote(const std::function<void(bool ok)>& completion);
// Activates the fetched values, then answers the value of key (its default when none).
std::string ActivateAndGet(std::string_view key);
void SetFetchedValue(std::string_view key, std::string_view value);
void SetPushMessagingDelegate();
void SetUserProperty(std::string_view name, std::string_view value);

}  // namespace host::Analytics
