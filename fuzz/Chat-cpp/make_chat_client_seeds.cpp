// Writes the seed corpus of relaykit_chat_client_fuzz: the name server's and front end's
// authenticate answers, subscribe and unsubscribe results, channel messages, private
// messages with and without the echo's target, status updates and status codes, built
// with the peer layer's own writers, each after walks of several lengths.
// Usage: relaykit_chat_client_seeds DIRECTORY
#include <cstdio>
#include <string>
#include <vector>

#include "Internal/MessageBody.h"
#include "Serializer.h"
#include "ValueObject.h"

using namespace RelayKit::Common;
using namespace RelayKit::Relay;
using Bytes = std::vector<std::uint8_t>;
using SeedParams = Dictionary<nByte, Object>;

namespace
{
	// Lays out one record as the fuzz target reads it: kind, length in two bytes with the high
	// byte first, then the body. A body of 300 bytes gets the length bytes 0x01 0x2C. Only 16 bits
	// of size are kept, so a body must stay within 65,535 bytes.
	void appendRecord(Bytes& out, std::uint8_t kind, const std::uint8_t* body, std::size_t size)
	{
		out.push_back(kind);
		out.push_back(static_cast<std::uint8_t>(size >> 8));
		out.push_back(static_cast<std::uint8_t>(size));
		out.insert(out.end(), body, body + size);
	}

	Bytes responseRecord(nByte code, short returnCode, const SeedParams& parameters)
	{
		OperationResponse response(code, returnCode);
		const Hashtable& table = parameters.getHashtable();
		// The parameters are carried over one by one, walking the dictionary's underlying table by
		// index. The cast of the key holds because SeedParams has nByte keys; another key type
		// would need another cast.
		for(unsigned int i = 0; i < table.getSize(); ++i)
			response.addParameter(*static_cast<const nByte*>(table.getKeyAt(i).getData()), table.getValueAt(i));
		Serializer body;
		Internal::MessageBody::writeOperationResponse(response, body);
		Bytes out;
		appendRecord(out, 0, body.getData(), body.getSize());
		return out;
	}

	Bytes eventRecord(nByte code, const SeedParams& parameters)
	{
		Serializer body;
		Internal::MessageBody::writeEvent(EventData(code, parameters), body);
		Bytes out;
		appendRecord(out, 1, body.getData(), body.getSize());
		return out;
	}

	// The status travels as its low 16 bits, high byte first: 1024 becomes 04 00, and -1 becomes
	// FF FF.
	Bytes statusRecord(int status)
	{
		const std::uint8_t body[2] = {static_cast<std::uint8_t>(status >> 8), static_cast<std::uint8_t>(status)};
		Bytes out;
		appendRecord(out, 2, body, 2);
		return out;
	}

	Object seedTexts(std::initializer_list<const char*> list)
	{
		std::vector<JString> v;
		for(const char* s : list)
			v.emplace_back(s);
		return ValueObject<JString*>(v.data(), static_cast<int>(v.size()));
	}

	Object seedText(const char* s) { return ValueObject<JString>(JString(s)); }
}

int main(int argc, char** argv)
{
	if(argc != 2)
	{
		std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
		return 2;
	}
	std::vector<Bytes> records;
	{
		SeedParams p;
		p.put(221, seedText("secret"));
		p.put(230, seedText("fe.local:4531"));
		records.push_back(responseRecord(230, 0, p));
		records.push_back(responseRecord(230, 32767, SeedParams()));
		records.push_back(responseRecord(2, -2, SeedParams()));
	}
	{
		// One result per channel name below, in the same order, with the middle one false, so a
		// single event carries both outcomes.
		const bool results[] = {true, false, true};
		SeedParams s;
		s.put(0, seedTexts({"a", "b", "c"}));
		s.put(15, ValueObject<bool*>(results, 3));
		records.push_back(eventRecord(5, s));
		SeedParams u;
		u.put(0, seedTexts({"a"}));
		records.push_back(eventRecord(6, u));
		// Two messages for the two names under key 4, one a string and one an int, so the payload
		// types are mixed.
		const Object messages[] = {seedText("hi"), ValueObject<int>(4)};
		SeedParams m;
		m.put(1, seedText("a"));
		m.put(4, seedTexts({"x", "y"}));
		m.put(2, ValueObject<Object*>(messages, 2));
		records.push_back(eventRecord(0, m));
		SeedParams pm;
		pm.put(5, seedText("me"));
		pm.put(225, seedText("u"));
		pm.put(3, seedText("p"));
		records.push_back(eventRecord(2, pm));
		SeedParams st;
		st.put(5, seedText("f"));
		st.put(10, ValueObject<int>(2));
		st.put(3, seedText("away"));
		records.push_back(eventRecord(4, st));
	}
	for(int status : {1024, 1025, 1048, 1049, 1040, 1030, 1037, -1})
		records.push_back(statusRecord(status));
	{
		// A chat operation record (kind 3, every operation in the upper bits).
		Bytes op;
		// The operation number sits above the two kind bits: 3 | (2 << 2) is 0x0B. The body is
		// empty, so the whole record is three bytes.
		appendRecord(op, 3 | (2 << 2), nullptr, 0);
		records.push_back(op);
	}
	int written = 0;
	// Each value is the target's byte 0. The low four bits count the walk's steps, and 10 runs the
	// whole script. 0x87 is seven steps over TCP, 0x48 eight steps with a peer that reports itself
	// disconnected. Ten walks over 17 records make 170 seeds.
	for(std::uint8_t walk : {0, 2, 3, 4, 7, 8, 9, 10, 0x87, 0x48})
		for(std::size_t i = 0; i < records.size(); ++i)
		{
			Bytes seed {walk};
			seed.insert(seed.end(), records[i].begin(), records[i].end());
			// The walk byte appears in decimal, so 0x87 with the first record is seed_135_0. The
			// directory must already exist, since fopen does not create it.
			const std::string path = std::string(argv[1]) + "/seed_" + std::to_string(walk) + "_" + std::to_string(i);
			if(FILE* f = std::fopen(path.c_str(), "wb"))
			{
				std::fwrite(seed.data(), 1, seed.size(), f);
				std::fclose(f);
				++written;
			}
		}
	std::printf("%d seeds\n", written);
	return written ? 0 : 1;
}
