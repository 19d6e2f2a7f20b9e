#pragma once
// The clan chat's side that speaks the realtime kit's types (kept out of clanchat.h so
// that its includers need not see the kit).
#include <memory>

#include "Client.h"
#include "Object.h"

// Builds the kit's string value (type 's') holding a copy of the UTF-8 text.
void MakeKitTextObject(RelayKit::Common::Object& out, const char* text);

// Tests give the glue a scripted peer through the client's seam; null: the real peer.
void SetClanChatPeerFactory(RelayKit::Chat::Client::PeerFactory factory);
// The last state the client reported (its own numbering, 0-9); 0 without a client ever.
int GetClanChatKitState();
// The client while there is one (tests read its records), else null.
RelayKit::Chat::Client* ClanChatClient();
// The glue's listener, for tests that play the client's callbacks.
RelayKit::Chat::Listener& ClanChatListener();
