#pragma once
// Answering the clan inbox: Clan/SendCustomMessage (the message joins the store's inbox,
// the inbox comes back), Clan/ApproveJoinRequest and Clan/RejectJoinRequest (a live join
// request of that player is needed), Clan/DeleteMessage and Clan/ReportChat. Bodies are
// outside input: a body that is not an object or lacks its text members fails with 400.
#include "backendpeer.h"
#include "replies_clansearch.h"

#include <memory>

namespace backendpeer {

constexpr const char* kApproveFailed = "approve request failed";
constexpr size_t kCustomMessageMaxBytes = 1024;

// Answers the five services over the store (its GetInboxMessages answer as well).
void ServeClanInbox(Peer& peer, std::shared_ptr<ClanSearchStore> store);
// Clan/ReportChat: "{}" for a body with the report's text members, else 400.
std::string ReportChatAnswer(const Call& call, int* code, std::string* message);

}  // namespace backendpeer
