// libFuzzer target: datagrams and TCP streams from the service, fed to the receiving
// side of the UDP and TCP peers (parsing, acknowledgements, ordering, fragments,
// decryption, the key-exchange answer, message bodies and the TCP assembler).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "BaseListener.h"
#include "FuzzPeers.h"
#include "Internal/EnetWire.h"
#include "Internal/TcpMessageAssembler.h"
#include "Internal/WireBytes.h"
#include "PeerFuzzFormat.h"

using namespace RelayKitFuzz;

namespace
{
	// Takes every line (so every format string is exercised) and drops it.
	class Sink : public RelayListener
	{
	public:
		void debugReturn(int, const JString&) override {}
		void onOperationResponse(const OperationResponse&) override {}
		void onStatusChanged(int) override {}
		void onEvent(const EventData&) override {}
	};

	Sink gSink;

	template<typename Peer>
	void drain(Peer& peer)
	{
		// At most 64 dispatches, so the loop ends whatever the input has queued. The send comes
		// after them so that outgoing commands are built as well.
		for(int i = 0; i < 64 && peer.dispatchIncomingCommands(); ++i)
			;
		peer.sendOutgoingCommands();
	}

	std::shared_ptr<PeerSettings> makeSettings(std::uint8_t flags)
	{
		auto settings = std::make_shared<PeerSettings>(&gSink);
		settings->maxIncomingMessageBytes = MAX_MESSAGE_BYTES;
		settings->crcEnabled = (flags & FLAG_CRC) ? 1 : 0;
		if(flags & FLAG_KEY)
			settings->setEncryptionKey(KEY, false);
		return settings;
	}

	void fuzzUdp(std::uint8_t flags, const std::uint8_t* data, std::size_t size, DebugLogger& logger)
	{
		// A new peer for each input keeps the session state of one run out of the next.
		ConnectedPeer<EnetPeer> peer(makeSettings(flags), logger);
		peer.prepare();
		if(flags & FLAG_EXCHANGE)
			peer.establishEncryption();
		std::size_t at = 0;
		std::uint8_t datagram[EnetWire::DATAGRAM_LIMIT];
		while(at + 2 <= size)
		{
			std::size_t length = (static_cast<std::size_t>(data[at]) << 8) | data[at + 1];
			at += 2;
			// A length beyond the input is cut to what is left: 0x0100 with 40 bytes behind it
			// gives a 40-byte datagram.
			if(length > size - at)
				length = size - at;
			// The socket delivers at most its buffer.
			const std::size_t taken = length < sizeof(datagram) ? length : sizeof(datagram);
			std::memcpy(datagram, data + at, taken);
			// Moves on by the full length, not by the bytes taken, or the cut-off tail would be
			// read as the next length.
			at += length;
			if((flags & FLAG_PATCH_HEADER) && taken >= EnetWire::HEADER_BYTES)
			{
				// The challenge is patched before the CRC is stamped, because the patch changes
				// bytes that the checksum covers.
				Wire::putInt(datagram + 8, peer.mChallenge);
				if(datagram[2] == EnetWire::FLAGS_CRC && taken >= EnetWire::CRC_HEADER_BYTES)
					EnetWire::stampCrc(datagram, static_cast<int>(taken));
			}
			peer.onReceiveData(datagram, static_cast<int>(taken), 0);
			// Reconnects a peer that the datagram has disconnected, so that the rest of the input
			// still reaches the command parsing.
			if(peer.getStoredPeerState() == PeerState::DISCONNECTED)
				peer.prepare();
			drain(peer);
		}
	}

	void fuzzTcp(std::uint8_t flags, const std::uint8_t* data, std::size_t size, DebugLogger& logger)
	{
		if(!size)
			return;
		// A chunk size of 0 counts as 1; with 0 the loop below would never advance.
		const std::size_t chunk = data[0] ? data[0] : 1;
		++data;
		--size;
		ConnectedPeer<TPeer> peer(makeSettings(flags), logger);
		peer.prepare();
		if(flags & FLAG_EXCHANGE)
			peer.establishEncryption();
		TcpMessageAssembler assembler(MAX_MESSAGE_BYTES);
		std::size_t at = 0;
		while(at < size)
		{
			std::size_t n = size - at < chunk ? size - at : chunk;
			// A chunk stops at what the assembler still lacks. With a chunk of 64 and 7 bytes
			// missing, 7 are copied and the rest waits for the next turn.
			if(n > static_cast<std::size_t>(assembler.missing()))
				n = static_cast<std::size_t>(assembler.missing());
			std::memcpy(assembler.writePointer(), data + at, n);
			at += n;
			switch(assembler.advance(static_cast<int>(n)))
			{
			case TcpMessageAssembler::Step::MESSAGE:
				peer.onReceiveData(assembler.message(), assembler.messageLength(), 0);
				drain(peer);
				break;
			case TcpMessageAssembler::Step::BAD_LENGTH:
				// A bad length is handed to the peer as an error without bytes, and the peer is
				// then prepared again for whatever follows in the stream.
				peer.onReceiveData(nullptr, 0, ConnectError::BAD_MESSAGE_LENGTH);
				peer.prepare();
				break;
			default:
				break;
			}
		}
	}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
	if(!size)
		return 0;
	static DebugLogger logger(DebugLevel::ALL);
	logger.setListener(&gSink);
	const std::uint8_t flags = data[0];
	if(flags & FLAG_TCP)
		fuzzTcp(flags, data + 1, size - 1, logger);
	else
		fuzzUdp(flags, data + 1, size - 1, logger);
	return 0;
}
