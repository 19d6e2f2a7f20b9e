// Writes the seed corpus of relaykit_peer_fuzz: datagrams and TCP streams as the
// service sends them (verify-connect, init response, responses, events, fragments,
// acknowledgements, pings, encrypted bodies), built with the peer layer's own writers.
// Usage: relaykit_peer_seeds DIRECTORY
#include <cstdio>
#include <string>
#include <vector>

#include "Dictionary.h"
#include "Internal/EnetCommand.h"
#include "Internal/EnetWire.h"
#include "Internal/MessageBody.h"
#include "Internal/PayloadCipher.h"
#include "Internal/WireBytes.h"
#include "PeerFuzzFormat.h"
#include "Serializer.h"
#include "ValueObject.h"

using namespace RelayKit::Common;
using namespace RelayKit::Relay;
using namespace RelayKit::Relay::Internal;
using Bytes = std::vector<std::uint8_t>;

namespace
{
	std::string gDirectory;

	void save(const char* name, const Bytes& bytes)
	{
		const std::string path = gDirectory + "/" + name;
		if(FILE* f = std::fopen(path.c_str(), "wb"))
		{
			std::fwrite(bytes.data(), 1, bytes.size(), f);
			std::fclose(f);
		}
	}

	// Puts 0xF3 and the type byte before the serialised body. With encrypt set, only the body is
	// enciphered, under the fuzz KEY, and the type gains its top bit: an event, type 4, goes out
	// as 0x84.
	Bytes message(nByte type, const Serializer& body, bool encrypt)
	{
		Bytes out {0xF3, type};
		if(encrypt)
		{
			ByteBuffer cipher;
			PayloadCipher::encrypt(RelayKitFuzz::KEY, body.getData(), body.getSize(), cipher);
			out[1] |= 0x80;
			out.insert(out.end(), cipher.data(), cipher.data() + cipher.size());
		}
		else
			out.insert(out.end(), body.getData(), body.getData() + body.getSize());
		return out;
	}

	// Builds event 64 with an int under key 1 and a text under key 2. A non-zero padding adds a
	// block of that many bytes under key 3, which gives main its long messages.
	Bytes event(int value, int padding, bool encrypt)
	{
		Dictionary<nByte, Object> parameters;
		parameters.put(1, ValueObject<int>(value));
		parameters.put(2, ValueObject<JString>(JString(L"text")));
		if(padding)
		{
			Bytes blob(static_cast<std::size_t>(padding), 0x42);
			parameters.put(3, ValueObject<nByte*>(blob.data(), padding));
		}
		Serializer body;
		MessageBody::writeEvent(EventData(64, parameters), body);
		return message(4, body, encrypt);
	}

	Bytes response(nByte code, short returnCode, bool encrypt, nByte type = 3)
	{
		OperationResponse r(code, returnCode);
		r.setDebugMessage("ok");
		r.addParameter(7, ValueObject<int>(5));
		Serializer body;
		MessageBody::writeOperationResponse(r, body);
		return message(type, body, encrypt);
	}

	// One datagram of the commands; the fuzzer patches the challenge.
	Bytes datagram(const std::vector<EnetCommand>& commands, bool crc)
	{
		const int header = crc ? 16 : 12;
		Bytes d(static_cast<std::size_t>(header));
		EnetWire::DatagramHeader h;
		h.peerId = 1;
		h.flags = crc ? EnetWire::FLAGS_CRC : 0;
		h.commandCount = static_cast<nByte>(commands.size());
		h.sentTime = 1000;
		EnetWire::writeHeader(d.data(), h);
		for(const EnetCommand& c : commands)
		{
			// The offset is taken before the resize and the pointer after it, since growing the
			// vector may move its storage.
			const std::size_t at = d.size();
			d.resize(at + static_cast<std::size_t>(c.commandLength));
			c.serialize(d.data() + at);
		}
		// Stamped last, over the finished datagram, because a byte written afterwards would no
		// longer match the checksum.
		if(crc)
			EnetWire::stampCrc(d.data(), static_cast<int>(d.size()));
		return d;
	}

	EnetCommand reliable(const Bytes& payload, int sequence, nByte channel = 0)
	{
		EnetCommand c(6, payload.data(), static_cast<int>(payload.size()), channel);
		c.reliableSequenceNumber = sequence;
		return c;
	}

	// Each length goes high byte first, so 300 bytes are announced as 0x01, 0x2C. Only 16 bits are
	// kept, so a datagram must stay below 65,536 bytes or the reader would lose its place.
	Bytes udpInput(std::uint8_t flags, const std::vector<Bytes>& datagrams)
	{
		Bytes input {flags};
		for(const Bytes& d : datagrams)
		{
			input.push_back(static_cast<std::uint8_t>(d.size() >> 8));
			input.push_back(static_cast<std::uint8_t>(d.size()));
			input.insert(input.end(), d.begin(), d.end());
		}
		return input;
	}

	// Frames a payload for TCP. The four-byte length at offset 1 counts the seven framing bytes
	// too, so the two-byte init response is announced as 9.
	Bytes tcpMessage(const Bytes& payload)
	{
		Bytes m {0xFB, 0, 0, 0, 0, 0x00, 0x01};
		Wire::putInt(m.data() + 1, static_cast<int>(payload.size() + 7));
		m.insert(m.end(), payload.begin(), payload.end());
		return m;
	}
}

int main(int argc, char** argv)
{
	if(argc != 2)
	{
		std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
		return 2;
	}
	gDirectory = argv[1];
	using namespace RelayKitFuzz;
	const std::uint8_t patch = FLAG_PATCH_HEADER;

	// Verify-connect, init response, a response and events in order and out of order.
	nByte verify[32] = {0, 1};
	EnetCommand verifyConnect(3, verify, 32, 255);
	verifyConnect.reliableSequenceNumber = 1;
	const Bytes init {0xF3, 0x01};
	// Channel 0 receives 1 and 2, then 4 ahead of 3, so the event with value 3 has to wait until
	// the one with value 2 fills the gap.
	save("udp_session", udpInput(patch, {
		datagram({verifyConnect}, false),
		datagram({reliable(init, 1), reliable(response(253, 0, false), 2)}, false),
		datagram({reliable(event(3, 0, false), 4), reliable(event(2, 0, false), 3)}, false),
	}));

	// Unreliable events waiting for a reliable one, and acknowledgements.
	EnetCommand unreliable(7, nullptr, 0, 1);
	const Bytes e = event(9, 0, false);
	unreliable = EnetCommand(7, e.data(), static_cast<int>(e.size()), 1);
	// Ties the event to reliable command 1 of channel 1, which the datagram carries behind it.
	unreliable.reliableSequenceNumber = 1;
	unreliable.unreliableSequenceNumber = 1;
	EnetCommand ack = EnetCommand::makeAck(reliable(init, 1), 0);
	save("udp_unreliable", udpInput(patch, {datagram({unreliable, reliable(event(1, 0, false), 1, 1), ack}, false)}));

	// A 3,000-byte event in fragments, the last one first.
	const Bytes big = event(7, 2950, false);
	std::vector<Bytes> fragments;
	// Rounds up: for 3,000 bytes, (3000 + 1150) / 1151 gives 3 fragments, of 1,151, 1,151 and 698
	// bytes.
	const int count = static_cast<int>((big.size() + 1150) / 1151);
	for(int i = count - 1; i >= 0; --i)
	{
		const int offset = i * 1151;
		const int n = static_cast<int>(big.size()) - offset < 1151 ? static_cast<int>(big.size()) - offset : 1151;
		EnetCommand f(8, big.data() + offset, n, 0);
		// Each fragment has its own reliable number but shares the start number. With i at 2 they
		// are 3 and 1, and the offset is 2,302.
		f.reliableSequenceNumber = 1 + i;
		f.startSequenceNumber = 1;
		f.fragmentCount = count;
		f.fragmentNumber = i;
		f.totalLength = static_cast<int>(big.size());
		f.fragmentOffset = offset;
		fragments.push_back(datagram({f}, false));
	}
	save("udp_fragments", udpInput(patch, fragments));

	// CRC-protected, encrypted bodies, a disconnect, a server ping.
	save("udp_crc", udpInput(patch | FLAG_CRC, {datagram({reliable(event(1, 0, false), 1)}, true)}));
	// FLAG_KEY gives the peer the same KEY that message() enciphers with; without it these bodies
	// could not be read.
	save("udp_encrypted", udpInput(patch | FLAG_KEY, {datagram({reliable(event(1, 0, true), 1), reliable(response(5, 0, true), 2)}, false)}));
	EnetCommand disconnect(4, nullptr, 0, 255);
	disconnect.reservedByte = 3;
	EnetCommand ping(5, nullptr, 0, 255);
	// The ping travels ahead of the disconnect so that it meets a peer that is still connected.
	save("udp_control", udpInput(patch, {datagram({ping}, false), datagram({disconnect}, false)}));
	// The answer to a key exchange (its public key is not the service's, but well-formed).
	OperationResponse exchange(0, 0);
	Bytes publicKey(96, 0x35);
	exchange.addParameter(1, ValueObject<nByte*>(publicKey.data(), 96));
	Serializer exchangeBody;
	MessageBody::writeOperationResponse(exchange, exchangeBody);
	save("udp_exchange", udpInput(patch | FLAG_EXCHANGE, {datagram({reliable(message(7, exchangeBody, false), 1)}, false)}));

	// TCP: init response, response, event and a ping answer, in small chunks.
	Bytes stream;
	for(const Bytes& m : {init, response(253, 0, false), event(1, 0, false), event(2, 1500, false)})
	{
		const Bytes framed = tcpMessage(m);
		stream.insert(stream.end(), framed.begin(), framed.end());
	}
	// A ping answer does not go through tcpMessage: it is 0xF0 and two big-endian integers, 50,000
	// and 1,000, nine bytes in all.
	const Bytes pingAnswer {0xF0, 0, 0, 0xC3, 0x50, 0, 0, 3, 0xE8};
	stream.insert(stream.end(), pingAnswer.begin(), pingAnswer.end());
	// A chunk of 5 is shorter than the seven framing bytes, so each frame's header reaches the
	// assembler in at least two pieces.
	Bytes tcp {FLAG_TCP, 5};
	tcp.insert(tcp.end(), stream.begin(), stream.end());
	save("tcp_stream", tcp);
	Bytes tcpEncrypted {static_cast<std::uint8_t>(FLAG_TCP | FLAG_KEY), 64};
	const Bytes framed = tcpMessage(event(4, 0, true));
	tcpEncrypted.insert(tcpEncrypted.end(), framed.begin(), framed.end());
	save("tcp_encrypted", tcpEncrypted);
	Bytes tcpExchange {static_cast<std::uint8_t>(FLAG_TCP | FLAG_EXCHANGE), 200};
	const Bytes framedExchange = tcpMessage(message(7, exchangeBody, false));
	tcpExchange.insert(tcpExchange.end(), framedExchange.begin(), framedExchange.end());
	save("tcp_exchange", tcpExchange);
	return 0;
}
