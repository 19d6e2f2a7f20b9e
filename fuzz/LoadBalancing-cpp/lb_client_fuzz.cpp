// libFuzzer target: responses, events and statuses from the service, deserialised by the
// kit and fed to a load-balancing client on a scripted peer.
//   byte 0: how many steps of a scripted walk (name server, master, game server, room)
//           run first, so that the input meets the client in each of its states; bit 7
//           picks TCP, bits 5-6 the region selection mode (3: custom authentication steps);
//   then records: kind (0 response, 1 event, 2 status, 3 ping), length (2 bytes, big
//   endian), body (the message body of a response or event; a status's 2 bytes).
#include <cstddef>
#include <cstdint>

#include "Internal/MessageBody.h"
#include "LbTestSupport.h"

using namespace LbTest;
namespace Status = RelayKit::Relay::StatusCode;

namespace
{
	OperationResponse lbFuzzResponse(nByte code, std::initializer_list<std::pair<nByte, Object>> parameters)
	{
		OperationResponse r(code, 0);
		for(const auto& p : parameters)
			r.addParameter(p.first, p.second);
		return r;
	}

	// The walk: each step moves the client one state further.
	void lbFuzzWalk(FakeClient& c, int steps, bool authStep)
	{
		const std::function<void()> script[] = {
			[&] { c.client.connect(AuthenticationValues(), JString(L"f"), JString(L"ns.local")); },
			[&] { c.peer->status(Status::CONNECT); },
			[&] { c.peer->status(Status::ENCRYPTION_ESTABLISHED); },
			[&] { c.peer->respond(lbFuzzResponse(OperationCode::GET_REGIONS, {{210, texts({"eu", "us"})}, {230, texts({"a", "b"})}})); },
			[&] { c.peer->ping("a", 3); for(int i = 0; i < 5; ++i) { c.peer->ping("a", 5); c.peer->ping("b", 9); } c.client.selectRegion(JString(L"eu")); },
			[&] {
				// Mode 3 takes the custom-authentication branch (AwaitingAuthStep).
				if(authStep)
					c.peer->respond(lbFuzzResponse(OperationCode::AUTHENTICATE, {{245, value(Dictionary<JString, Object>())}}));
				else
					c.peer->respond(lbFuzzResponse(OperationCode::AUTHENTICATE, {{230, text("m.local")}, {221, text("t")}}));
			},
			[&] { c.peer->status(Status::DISCONNECT); },
			[&] { c.peer->status(Status::CONNECT); },
			[&] { c.peer->status(Status::ENCRYPTION_ESTABLISHED); c.peer->respond(lbFuzzResponse(OperationCode::AUTHENTICATE, {})); },
			[&] { c.peer->respond(lbFuzzResponse(OperationCode::JOIN_LOBBY, {})); },
			[&] { c.client.opCreateRoom(JString(L"r")); c.peer->respond(lbFuzzResponse(OperationCode::CREATE_ROOM, {{230, text("g.local")}})); },
			[&] { c.peer->status(Status::DISCONNECT); },
			[&] { c.peer->status(Status::CONNECT); },
			[&] { c.peer->status(Status::ENCRYPTION_ESTABLISHED); c.peer->respond(lbFuzzResponse(OperationCode::AUTHENTICATE, {})); },
			[&] { c.peer->respond(lbFuzzResponse(OperationCode::CREATE_ROOM, {{254, value(1)}, {252, ints({1, 2})}})); },
			[&] { c.client.opLeaveRoom(); },
			[&] { c.peer->respond(lbFuzzResponse(OperationCode::LEAVE_ROOM, {})); },
			[&] { c.peer->status(Status::DISCONNECT); },
			[&] { c.peer->status(Status::CONNECT); },
			[&] { c.peer->status(Status::ENCRYPTION_ESTABLISHED); c.peer->respond(lbFuzzResponse(OperationCode::AUTHENTICATE, {})); },
			[&] { c.client.disconnect(); },
			[&] { c.peer->status(Status::DISCONNECT); },
		};
		for(int i = 0; i < steps && i < static_cast<int>(std::size(script)); ++i)
			script[i]();
	}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
	if(!size)
		return 0;
	FakeClient c((data[0] & 0x80) ? 1 : 0, static_cast<nByte>((data[0] >> 5) & 3));
	lbFuzzWalk(c, data[0] & 0x1F, ((data[0] >> 5) & 3) == 3);
	KitTest::feedRecords(*c.peer, data + 1, size - 1, [&c](std::uint8_t, std::size_t length) { c.peer->ping(length ? "b" : "a", static_cast<unsigned int>(length)); });
	return 0;
}
