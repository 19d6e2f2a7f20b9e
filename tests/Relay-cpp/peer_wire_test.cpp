// The peer layer's pieces on their own: checksum, settings and identity, the TCP
// message assembler, command layouts, key exchange and cipher, address parsing,
// round-trip arithmetic and the facade's small rules.
#include <gtest/gtest.h>

#include <openssl/bn.h>

#include "Internal/Crc32.h"
#include "Internal/EnetCommand.h"
#include "Internal/EnetConnect.h"
#include "Internal/KeyExchange.h"
#include "Internal/LibraryIdentity.h"
#include "Internal/PayloadCipher.h"
#include "Internal/PeerBase.h"
#include "Internal/PeerSettings.h"
#include "Internal/TConnect.h"
#include "Internal/TcpMessageAssembler.h"
#include "PeerTestSupport.h"
#include "TestSupport.h"

using namespace RelayKit::Common;
using namespace RelayKit::Relay;
using namespace RelayKit::Relay::Internal;
using RelayKitTest::hex;
using RelayKitTest::toHex;

TEST(PeerWire, Crc32)
{
	const char* text = "123456789";
	// This is the bitwise complement of the usual CRC-32 check value 0xCBF43926, so the function
	// leaves out the final inversion. Empty input therefore returns the starting value unchanged.
	EXPECT_EQ(crc32(reinterpret_cast<const nByte*>(text), 9), 0x340BC6D9u);
	EXPECT_EQ(crc32(nullptr, 0), 0xFFFFFFFFu);
}

TEST(PeerWire, SettingsDefaultsAndIdentity)
{
	PeerSettings settings(nullptr);
	EXPECT_EQ(settings.channelCount, 20);
	EXPECT_EQ(settings.disconnectTimeout, 10000);
	EXPECT_EQ(settings.sentCountAllowance, 5);
	EXPECT_EQ(settings.timePingInterval, 2000);
	for(std::uint16_t size : {settings.warningSizeOutgoingReliable, settings.warningSizeOutgoingUnreliable, settings.warningSizeOutgoingAcks,
			settings.warningSizeIncomingReliable, settings.warningSizeIncomingUnreliable, settings.warningSizeSentReliable})
		EXPECT_EQ(size, 100);
	std::string zeros;
	for(int i = 0; i < 34; ++i)
		zeros += " 00";
	// Seven leading bytes and 34 zeros make up the 41 bytes compared.
	EXPECT_EQ(toHex(settings.initBytes, 41), "F3 00 01 06 03 41 09" + zeros);
	PeerSettings later(nullptr, 1);
	EXPECT_EQ(later.initBytes[4], 3);
	EXPECT_EQ(LibraryIdentity::clientVersion(), L"4.1.9.0");
	EXPECT_EQ(LibraryIdentity::protocolName(), L"GpBinaryV16");

	// The clock is passed in, so the sums are exact. The first span, 1000 to 1500, banks 500 ms;
	// the pause until 2000 adds nothing; at 2100 the running span brings the total to 600.
	settings.setTrafficStatsEnabled(true, 1000);
	settings.setTrafficStatsEnabled(false, 1500);
	EXPECT_EQ(settings.trafficStatsElapsedMs, 500);
	settings.setTrafficStatsEnabled(true, 2000);
	EXPECT_EQ(settings.getTrafficStatsElapsedMs(2100), 600);
}

TEST(PeerWire, TcpMessageAssembler)
{
	// A 109-byte message (7-byte header, 102-byte body) in pieces of 3, 4, 2 and 100.
	std::vector<nByte> stream(109);
	stream[0] = 0xFB;
	// The length field is bytes 1 to 4, highest byte first, and counts the 7 header bytes as well
	// as the body.
	stream[4] = 109;
	// Each body byte holds its own index in the stream, so a first message byte of 7 proves that
	// the header was stripped.
	for(int i = 7; i < 109; ++i)
		stream[static_cast<std::size_t>(i)] = static_cast<nByte>(i);
	TcpMessageAssembler assembler(1000);
	std::size_t at = 0;
	std::vector<TcpMessageAssembler::Step> steps;
	// The first two pieces complete the header and the last two fill the 102-byte body, so both a
	// split header and a split body are covered.
	for(int piece : {3, 4, 2, 100})
	{
		// missing() is the most that may be written at writePointer(). A reader must ask again
		// after each advance(), because the amount changes once the header is known.
		ASSERT_LE(piece, assembler.missing());
		std::memcpy(assembler.writePointer(), stream.data() + at, static_cast<std::size_t>(piece));
		at += static_cast<std::size_t>(piece);
		steps.push_back(assembler.advance(piece));
	}
	EXPECT_EQ(steps, std::vector<TcpMessageAssembler::Step>({TcpMessageAssembler::Step::PARTIAL, TcpMessageAssembler::Step::PARTIAL, TcpMessageAssembler::Step::PARTIAL, TcpMessageAssembler::Step::MESSAGE}));
	ASSERT_EQ(assembler.messageLength(), 102);
	EXPECT_EQ(assembler.message()[0], 7);

	// A ping answer as 5 + 4 bytes comes out whole: the reader asks for the rest of
	// the 7-byte header, then for the 2 bytes a ping answer adds.
	const auto ping = hex("F0 00 00 C3 50 00 00 03 E8");
	// The same assembler is used again without a reset, so a finished message must leave it ready
	// for the next one.
	const struct
	{
		int from, count;
		TcpMessageAssembler::Step step;
	} feeds[] = {{0, 5, TcpMessageAssembler::Step::PARTIAL}, {5, 2, TcpMessageAssembler::Step::PARTIAL}, {7, 2, TcpMessageAssembler::Step::MESSAGE}};
	for(const auto& f : feeds)
	{
		ASSERT_LE(f.count, assembler.missing());
		std::memcpy(assembler.writePointer(), ping.data() + f.from, static_cast<std::size_t>(f.count));
		EXPECT_EQ(assembler.advance(f.count), f.step) << f.from;
	}
	// Here message() starts at the F0 byte and covers all nine bytes, whereas an FB message is
	// handed out without its header.
	EXPECT_EQ(toHex(assembler.message(), 9), "F0 00 00 C3 50 00 00 03 E8");

	// Lengths outside 7..cap+7 end the stream before anything is allocated.
	for(const char* header : {"FB 00 00 00 00 00 01", "FB 00 00 00 06 00 01", "FB 00 00 03 F0 00 01", "FB FF FF FF FF 00 01"})
	{
		// The cap of 1,000 applies to the body. The headers declare 0, 6, 1,008 (one past the
		// limit of 1,007) and 0xFFFFFFFF, which would be -1 as a signed int. Each gets a fresh
		// assembler because a bad length ends the stream.
		TcpMessageAssembler a(1000);
		const auto h = hex(header);
		std::memcpy(a.writePointer(), h.data(), 7);
		EXPECT_EQ(a.advance(7), TcpMessageAssembler::Step::BAD_LENGTH) << header;
	}
	// Exactly the cap, and an empty body.
	TcpMessageAssembler a(1000);
	// 0x3EF is 1,007, the 1,000-byte cap plus the header, so this is the largest length accepted.
	auto h = hex("FB 00 00 03 EF 00 01");
	std::memcpy(a.writePointer(), h.data(), 7);
	EXPECT_EQ(a.advance(7), TcpMessageAssembler::Step::PARTIAL);
	EXPECT_EQ(a.missing(), 1000);
	TcpMessageAssembler e(1000);
	// A length of 7 is the header alone. The message is complete at once, and waiting for more
	// bytes would stall the reader.
	h = hex("FB 00 00 00 07 00 01");
	std::memcpy(e.writePointer(), h.data(), 7);
	EXPECT_EQ(e.advance(7), TcpMessageAssembler::Step::MESSAGE);
	EXPECT_EQ(e.messageLength(), 0);
}

TEST(PeerWire, CommandLayouts)
{
	EnetCommand acknowledged(6, nullptr, 0, 3);
	acknowledged.reliableSequenceNumber = 7;
	// The acknowledgement takes its channel, 3, and the number it confirms, 7, from the command
	// passed in.
	const EnetCommand ack = EnetCommand::makeAck(acknowledged, 0x01020304);
	nByte out[64];
	ack.serialize(out);
	// Type, channel, flags and a fixed 04 come first, then the length 0x14 (20), the command's own
	// sequence number 0, the confirmed number 7 and the second argument of makeAck, all highest
	// byte first.
	EXPECT_EQ(toHex(out, 20), "01 03 00 04 00 00 00 14 00 00 00 00 00 00 00 07 01 02 03 04");

	const nByte payload[] = {0xAA, 0xBB};
	EnetCommand fragment(8, payload, 2, 1);
	fragment.reliableSequenceNumber = 5;
	fragment.startSequenceNumber = 4;
	fragment.fragmentCount = 3;
	fragment.fragmentNumber = 1;
	fragment.totalLength = 2000;
	fragment.fragmentOffset = 1151;
	fragment.serialize(out);
	// The length 0x22 is 34: a 32-byte fragment header plus two payload bytes. 0x7D0 is the total
	// of 2,000 and 0x47F the offset of 1,151. Sender and receiver must agree on every position.
	EXPECT_EQ(toHex(out, 34), "08 01 01 04 00 00 00 22 00 00 00 05 00 00 00 04 00 00 00 03 00 00 00 01 00 00 07 D0 00 00 04 7F AA BB");
	EnetCommand back;
	// parse() returns the number of bytes it consumed, and 0 when it refuses the input.
	ASSERT_EQ(EnetCommand::parse(out, 34, back), 34);
	EXPECT_EQ(back.fragmentOffset, 1151);
	// Parsing starts the countdown at the fragment count, so a receiver can count down from it as
	// fragments arrive.
	EXPECT_EQ(back.fragmentsRemaining, 3);
	EXPECT_EQ(back.payload.size(), 2);

	EnetCommand unreliable(7, payload, 2, 0);
	unreliable.unreliableSequenceNumber = 9;
	EXPECT_EQ(unreliable.flags, 0);
	// 12 common bytes, 4 for the unreliable sequence number and 2 of payload. An unreliable
	// command also leaves the reliable flag at 0.
	EXPECT_EQ(unreliable.commandLength, 18);
	unreliable.serialize(out);
	ASSERT_EQ(EnetCommand::parse(out, 18, back), 18);
	EXPECT_EQ(back.unreliableSequenceNumber, 9);
	// Declared lengths past the bytes or below the header are refused.
	EXPECT_EQ(EnetCommand::parse(out, 17, back), 0);
	// Overwrites the lowest byte of the declared length. Twelve covers the common header but not
	// the unreliable sequence number that type 7 also needs.
	out[7] = 12;
	EXPECT_EQ(EnetCommand::parse(out, 18, back), 0);
	// Eleven bytes cannot hold even the 12-byte common header.
	EXPECT_EQ(EnetCommand::parse(out, 11, back), 0);
}

TEST(PeerWire, KeyExchangeAgreesAndRefusesDegenerateKeys)
{
	ByteBuffer secretA, publicA, secretB, publicB;
	ASSERT_TRUE(KeyExchange::generate(secretA, publicA));
	ASSERT_TRUE(KeyExchange::generate(secretB, publicB));
	// Upper bounds rather than exact sizes, since a number with leading zero bytes can be written
	// in fewer.
	EXPECT_LE(secretA.size(), 20);
	EXPECT_LE(publicA.size(), 96);
	nByte keyA[32], keyB[32];
	// Each side combines its own secret with the other's public key, as in Diffie-Hellman, so both
	// arrive at the same 32 bytes without sending them.
	ASSERT_EQ(KeyExchange::deriveKey(secretA, publicB.data(), publicB.size(), keyA), KeyExchange::Result::OK);
	ASSERT_EQ(KeyExchange::deriveKey(secretB, publicA.data(), publicA.size(), keyB), KeyExchange::Result::OK);
	EXPECT_EQ(std::memcmp(keyA, keyB, 32), 0);
	// Two draws differ (a clock-seeded generator would repeat within a millisecond).
	EXPECT_FALSE(secretA.size() == secretB.size() && std::memcmp(secretA.data(), secretB.data(), static_cast<std::size_t>(secretA.size())) == 0);

	// The prime less one, in 96 bytes. Public keys of 0, 1 and p - 1 are refused because any power
	// of them is 0, 1 or p - 1, which makes the shared value predictable whatever the secret is.
	std::vector<nByte> pMinus1 = hex("FFFFFFFFFFFFFFFFC90FDAA22168C234C4C6628B80DC1CD129024E088A67CC74020BBEA63B139B22514A08798E3404DDEF9519B3CD3A431B302B0A6DF25F14374FE1356D6D51C245E485B576625E7EC6F44C42E9A63A3620FFFFFFFFFFFFFFFE");
	const std::vector<nByte> zero {0}, one {1}, tooLong(97, 1);
	EXPECT_EQ(KeyExchange::deriveKey(secretA, one.data(), 1, keyA), KeyExchange::Result::OUT_OF_RANGE);
	EXPECT_EQ(KeyExchange::deriveKey(secretA, zero.data(), 1, keyA), KeyExchange::Result::OUT_OF_RANGE);
	EXPECT_EQ(KeyExchange::deriveKey(secretA, pMinus1.data(), 96, keyA), KeyExchange::Result::OUT_OF_RANGE);
	// One byte over the 96-byte size, and no bytes at all, are reported as a wrong size rather
	// than a value out of range.
	EXPECT_EQ(KeyExchange::deriveKey(secretA, tooLong.data(), 97, keyA), KeyExchange::Result::BAD_SIZE);
	EXPECT_EQ(KeyExchange::deriveKey(secretA, nullptr, 0, keyA), KeyExchange::Result::BAD_SIZE);
	// Changing the last byte from FE to FD gives p - 2, the largest public key still accepted.
	pMinus1.back() = 0xFD;
	EXPECT_EQ(KeyExchange::deriveKey(secretA, pMinus1.data(), 96, keyA), KeyExchange::Result::OK);
}

TEST(PeerWire, PayloadCipher)
{
	const nByte zeroKey[32] = {};
	const nByte zeroBlock[16] = {};
	ByteBuffer out;
	ASSERT_TRUE(PayloadCipher::encrypt(zeroKey, zeroBlock, 16, out));
	// AES-256 of the zero block under the zero key, then a whole block of padding.
	ASSERT_EQ(out.size(), 32);
	EXPECT_EQ(toHex(out.data(), 16), "DC 95 C0 78 A2 40 89 89 AD 48 A2 14 92 84 20 87");

	nByte key[32];
	for(int i = 0; i < 32; ++i)
		key[i] = static_cast<nByte>(i * 13);
	// The lengths sit on both sides of the 16-byte block boundary, where padding mistakes show.
	for(int length : {0, 1, 15, 16, 17, 1000})
	{
		std::vector<nByte> plain(static_cast<std::size_t>(length));
		for(int i = 0; i < length; ++i)
			plain[static_cast<std::size_t>(i)] = static_cast<nByte>(i);
		ByteBuffer cipher, back;
		ASSERT_TRUE(PayloadCipher::encrypt(key, plain.data(), length, cipher)) << length;
		// Padding is always added: 0 and 15 bytes give 16, 16 gives 32, and 1,000 gives 1,008.
		EXPECT_EQ(cipher.size(), (length / 16 + 1) * 16);
		ASSERT_TRUE(PayloadCipher::decrypt(key, cipher.data(), cipher.size(), back)) << length;
		ASSERT_EQ(back.size(), length);
		// An empty buffer may have a null data pointer, which memcmp must not be given even for
		// zero bytes.
		EXPECT_EQ(length ? std::memcmp(back.data(), plain.data(), static_cast<std::size_t>(length)) : 0, 0);
	}
	ByteBuffer back;
	// 17 bytes are not a whole number of blocks, and 0 bytes lack the padding block that even an
	// empty message has.
	EXPECT_FALSE(PayloadCipher::decrypt(key, out.data(), 17, back));
	EXPECT_FALSE(PayloadCipher::decrypt(key, out.data(), 0, back));
}

TEST(PeerWire, AddressParsing)
{
	struct Case
	{
		const char* address;
		bool tcp;
		const char* host;
		int port;
	};
	// Without a port, UDP gets 5055 and TCP 4530. Brackets let an IPv6 address carry a port and
	// are dropped from the host. A port that is not a number becomes 0.
	const Case cases[] = {
		{"127.0.0.1", false, "127.0.0.1", 5055},
		{"127.0.0.1", true, "127.0.0.1", 4530},
		{"127.0.0.1:9090", false, "127.0.0.1", 9090},
		{"[::1]:5056", false, "::1", 5056},
		{"localhost", false, "localhost", 5055},
		{"localhost:x", true, "localhost", 0},
	};
	for(const Case& k : cases)
	{
		// The two connection classes are separate pointer types, so one branch is cast to the
		// shared base to give the conditional a single type.
		SocketConnect* connection = k.tcp ? static_cast<SocketConnect*>(MemoryManagement::allocate<TConnect>(nullptr, 1000)) : MemoryManagement::allocate<EnetConnect>(nullptr);
		EXPECT_TRUE(connection->startConnection(JString(k.address), JString())) << k.address;
		EXPECT_STREQ(connection->getHost(), k.host) << k.address;
		EXPECT_EQ(connection->getPort(), k.port) << k.address;
		connection->stopConnection();
		// The object came from MemoryManagement::allocate, so it is given back with release() and
		// not with delete.
		connection->release();
	}
	SocketConnect* connection = MemoryManagement::allocate<EnetConnect>(nullptr);
	EXPECT_FALSE(connection->startConnection(JString(L""), JString()));
	EXPECT_EQ(connection->getLastError(), ConnectError::MISSING_ADDRESS);
	connection->release();
}

TEST(PeerWire, RoundTripArithmetic)
{
	RelayKitTest::Recorder recorder;
	RelayPeer peer(recorder, ConnectionProtocol::UDP);
	PeerBase& engine = peer.getProtocolPeer();
	EXPECT_EQ(engine.getRoundTripTime(), 300);
	engine.updateRoundTripTimeAndVariance(100);
	EXPECT_EQ(engine.getRoundTripTime(), 275);
	// The estimate moves an eighth of the way to the sample: 300 - 200 / 8 = 275. The variance
	// takes a quarter of the distance from the updated estimate, (275 - 100) / 4 = 43.75, cut to
	// 43; measuring from 300 would give 50.
	EXPECT_EQ(engine.getRoundTripTimeVariance(), 43);
	// A negative sample, which can arise when clock readings run backwards, is ignored and leaves
	// both values as they were.
	engine.updateRoundTripTimeAndVariance(-1);
	EXPECT_EQ(engine.getRoundTripTime(), 275);
	EXPECT_EQ(engine.getRoundTripTimeVariance(), 43);
	const std::string stats = RelayKitTest::narrowText(peer.vitalStatsToString(false));
	// The milliseconds that follow vary from run to run, so only the fixed text around them is
	// compared.
	EXPECT_EQ(stats.rfind("Rtt(variance): 275(43). Ms since last receive: ", 0), 0u) << stats;
	EXPECT_NE(stats.find(". Stats elapsed: 0sec. Longest delta between Send: "), std::string::npos) << stats;
	// The long form is the short text with the traffic section appended, so that section must
	// begin exactly where the short text ends.
	EXPECT_EQ(RelayKitTest::narrowText(peer.vitalStatsToString(true)).find("Incoming: TotalPacketBytes: 0"), stats.size());
}

TEST(PeerWire, FacadeRules)
{
	RelayKitTest::Recorder recorder;
	// 7 is not a known protocol. The peer must still be usable, so it logs the fallback and builds
	// the UDP connection, which the cast below confirms.
	RelayPeer peer(recorder, 7);
	EXPECT_EQ(recorder.logCount("RelayPeer: Unknown ConnectionProtocol: 7. Falling back to UDP."), 1);
	EXPECT_NE(dynamic_cast<EnetConnect*>(const_cast<RelayConnect*>(peer.getProtocolPeer().getConnection())), nullptr);
	peer.setQuickResendAttempts(9);
	// Too high a value is clamped to 4, whereas the debug level below is refused with false.
	EXPECT_EQ(peer.getQuickResendAttempts(), 4);
	EXPECT_FALSE(peer.setDebugOutputLevel(5));
	EXPECT_TRUE(peer.setDebugOutputLevel(4));
	EXPECT_EQ(peer.getPeerState(), 0);
	// Without a connection the count is -1, which sets it apart from an empty queue.
	EXPECT_EQ(peer.getQueuedIncomingCommands(), -1);
	// A key needs 32 bytes.
	JVector<nByte> shortSecret;
	for(int i = 0; i < 31; ++i)
		shortSecret.addElement(static_cast<nByte>(i));
	// A secret of 31 bytes is ignored without an exception or a result, so callers have to ask
	// isEncryptionAvailable(). The same vector works once a 32nd byte is added.
	peer.initUserDataEncryption(shortSecret);
	EXPECT_FALSE(peer.isEncryptionAvailable());
	shortSecret.addElement(31);
	peer.initUserDataEncryption(shortSecret);
	EXPECT_TRUE(peer.isEncryptionAvailable());
}
