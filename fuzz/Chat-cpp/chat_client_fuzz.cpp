// libFuzzer target: responses, events and statuses from the relay, deserialised by the
// kit and fed to a chat client on a scripted peer.
//   byte 0: how many steps of a scripted walk (name server, front end, subscribed,
//           disconnecting, disconnected) run first, so that the input meets the client
//           in each of its states; bit 7 picks TCP, bit 6 a peer that reports itself
//           disconnected, bit 5 a peer that refuses the front end's connect;
//   then records: kind (0 response, 1 event, 2 status, 3 a chat operation), length
//   (2 bytes, big endian), body (the message body of a response or event; a status's
//   2 bytes).
#include <cstddef>
#include <cstdint>
#include <functional>

#include "ChatTestSupport.h"
#include "Internal/MessageBody.h"

using namespace ChatTest;

namespace
{
	OperationResponse chatFuzzResponse(nByte code, std::initializer_list<std::pair<nByte, Object>> parameters)
	{
		OperationResponse r(code, 0);
		for(const auto& p : parameters)
			r.addParameter(p.first, p.second);
		return r;
	}

	void chatFuzzWalk(FakeClient& c, int steps, bool refuseFrontEnd)
	{
		AuthenticationValues values;
		values.setType(AuthenticationType::CUSTOM).setParameters(JString(L"token=t")).setUserID(JString(L"me"));
		const std::function<void()> script[] = {
			[&] { c.client.connect(values, JString(L"ns.local")); },
			[&] { c.peer->status(Status::CONNECT); },
			[&] { c.peer->status(Status::ENCRYPTION_ESTABLISHED); },
			[&] { c.peer->respond(chatFuzzResponse(OperationCode::AUTHENTICATE, {{ParameterCode::SECRET, text("s")}, {ParameterCode::ADDRESS, text("fe:1")}})); },
			[&] {
				c.peer->acceptConnect = !refuseFrontEnd;
				c.peer->status(Status::DISCONNECT);
			},
			[&] { c.peer->status(Status::CONNECT); },
			[&] { c.peer->status(Status::ENCRYPTION_ESTABLISHED); c.peer->respond(chatFuzzResponse(OperationCode::AUTHENTICATE, {})); },
			[&] {
				c.client.opSubscribe(names({"a", "b"}), 100);
				c.peer->event(event(EventCode::SUBSCRIBE, {{ParameterCode::CHANNELS, texts({"a", "b"})}, {ParameterCode::SUBSCRIBE_RESULTS, bools({true, true})}}));
			},
			[&] { c.client.disconnect(); },
			[&] { c.peer->status(Status::DISCONNECT); },
		};
		for(int i = 0; i < steps && i < static_cast<int>(std::size(script)); ++i)
			script[i]();
	}

	void chatFuzzOperation(FakeClient& c, std::uint8_t which)
	{
		const Object message = text("m");
		switch(which % 8)
		{
		case 0: c.client.opSubscribe(names({"a"}), which); break;
		case 1: c.client.opUnsubscribe(names({"a"})); break;
		case 2: c.client.opPublishMessage(JString(L"a"), message); break;
		case 3: c.client.opSendPrivateMessage(JString(L"u"), message, which & 8); break;
		case 4: c.client.opSetOnlineStatus(which); break;
		case 5: c.client.opAddFriends(names({"f"})); break;
		case 6: c.client.opRemoveFriends(names({"f"})); break;
		default: c.client.connect(AuthenticationValues(), JString(L"ns.local")); break;
		}
	}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
	if(!size)
		return 0;
	FakeClient c((data[0] & 0x80) ? 1 : 0);
	c.client.setLogLevel(DebugLevel::ALL);
	if(data[0] & 0x40)
		c.peer->connectionState = 0;
	chatFuzzWalk(c, data[0] & 0x0F, (data[0] & 0x20) != 0);
	KitTest::feedRecords(*c.peer, data + 1, size - 1, [&c](std::uint8_t operation, std::size_t) { chatFuzzOperation(c, operation); });
	return 0;
}
