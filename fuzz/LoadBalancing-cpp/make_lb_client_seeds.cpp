// Writes the seed corpus of relaykit_lb_client_fuzz: responses and events the client
// meets on its walk (regions, authentication, room answers with players and properties,
// join, leave, property, room-list and statistics events, custom events), built with the
// peer layer's own writers, each after walks of several lengths.
// Usage: relaykit_lb_client_seeds DIRECTORY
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
	// Frames a serialised body as the target expects: kind, two length bytes with the high one
	// first, then the bytes. A body of 258 bytes gets the length 01 02. The length field holds 16
	// bits, so a body may not exceed 65,535 bytes.
	void appendRecord(Bytes& out, std::uint8_t kind, const Serializer& body)
	{
		out.push_back(kind);
		out.push_back(static_cast<std::uint8_t>(body.getSize() >> 8));
		out.push_back(static_cast<std::uint8_t>(body.getSize()));
		out.insert(out.end(), body.getData(), body.getData() + body.getSize());
	}

	// Builds a kind 0 record. The response takes its parameters singly, so they are copied out of
	// the dictionary's table by index; the key cast relies on SeedParams having nByte keys.
	Bytes responseRecord(nByte code, short returnCode, const SeedParams& parameters)
	{
		OperationResponse response(code, returnCode);
		const Hashtable& table = parameters.getHashtable();
		for(unsigned int i = 0; i < table.getSize(); ++i)
			response.addParameter(*static_cast<const nByte*>(table.getKeyAt(i).getData()), table.getValueAt(i));
		Serializer body;
		Internal::MessageBody::writeOperationResponse(response, body);
		Bytes out;
		appendRecord(out, 0, body);
		return out;
	}

	Bytes eventRecord(nByte code, const SeedParams& parameters)
	{
		Serializer body;
		Internal::MessageBody::writeEvent(EventData(code, parameters), body);
		Bytes out;
		appendRecord(out, 1, body);
		return out;
	}

	Object seedTexts(std::initializer_list<const char*> list)
	{
		std::vector<JString> v;
		for(const char* s : list)
			v.emplace_back(s);
		return ValueObject<JString*>(v.data(), static_cast<int>(v.size()));
	}
}

int main(int argc, char** argv)
{
	if(argc != 2)
	{
		std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
		return 2;
	}
	// Has a string key and a byte key, and is reused below in the player table, the room table and
	// several events.
	Hashtable custom;
	custom.put(L"tier", 3);
	custom.put(nByte(255), nByte(4));
	Hashtable players;
	players.put(1, custom);
	// The second player has an empty table, so one list holds players with and without properties.
	players.put(2, Hashtable());
	Hashtable rooms;
	rooms.put(L"r1", custom);
	Hashtable removed;
	removed.put(nByte(251), true);
	rooms.put(L"r2", removed);
	const int numbers[] = {1, 2, 3};

	std::vector<Bytes> records;
	{
		SeedParams p;
		// The two arrays are parallel: region "eu" goes with "a" and "us" with "b", the same shape
		// the scripted walk answers with.
		p.put(210, seedTexts({"eu", "us"}));
		p.put(230, seedTexts({"a", "b"}));
		records.push_back(responseRecord(220, 0, p));
	}
	{
		SeedParams p;
		p.put(230, ValueObject<JString>(JString(L"m.local")));
		p.put(221, ValueObject<JString>(JString(L"t")));
		p.put(225, ValueObject<JString>(JString(L"u")));
		Dictionary<nByte, Object> encryption;
		encryption.put(0, ValueObject<nByte>(0));
		// Only the first byte is 1; the initialiser leaves the other 31 at zero. The array sits in
		// a dictionary nested in the response's parameters.
		const nByte key[32] = {1};
		encryption.put(1, ValueObject<nByte*>(key, 32));
		p.put(192, ValueObject<Dictionary<nByte, Object>>(encryption));
		records.push_back(responseRecord(230, 0, p));
		records.push_back(responseRecord(230, 32767, SeedParams()));
	}
	{
		// In the walk, the first room answer carries only 230, and the one after the server change
		// carries 254 and 252. This set holds all of them, so the same record has something to
		// read in either state, and it is sent under two operation codes.
		SeedParams p;
		p.put(254, ValueObject<int>(2));
		p.put(252, ValueObject<int*>(numbers, 3));
		p.put(248, ValueObject<Hashtable>(custom));
		p.put(249, ValueObject<Hashtable>(players));
		p.put(230, ValueObject<JString>(JString(L"g.local")));
		records.push_back(responseRecord(227, 0, p));
		records.push_back(responseRecord(226, 0, p));
		records.push_back(responseRecord(227, 32766, SeedParams()));
	}
	{
		SeedParams p;
		// No results for one name: the bool array is empty while the string array has an entry, so
		// the client meets arrays of unequal length.
		p.put(1, ValueObject<bool*>(nullptr, 0));
		p.put(2, seedTexts({"r1"}));
		records.push_back(responseRecord(222, 0, p));
		SeedParams s;
		// Again unequal counts, two strings against one number. The same set goes out both as a
		// response and as an event.
		s.put(213, seedTexts({"", "x"}));
		s.put(229, ValueObject<int*>(numbers, 1));
		records.push_back(responseRecord(221, 0, s));
		records.push_back(eventRecord(224, s));
	}
	{
		SeedParams p;
		// The number 3 is also the last entry of the list under 252, so the event agrees with
		// itself.
		p.put(254, ValueObject<int>(3));
		p.put(249, ValueObject<Hashtable>(custom));
		p.put(252, ValueObject<int*>(numbers, 3));
		records.push_back(eventRecord(255, p));
		SeedParams l;
		l.put(254, ValueObject<int>(1));
		l.put(233, ValueObject<bool>(true));
		records.push_back(eventRecord(254, l));
		SeedParams c;
		c.put(253, ValueObject<int>(0));
		c.put(251, ValueObject<Hashtable>(custom));
		records.push_back(eventRecord(253, c));
		SeedParams r;
		r.put(222, ValueObject<Hashtable>(rooms));
		// The same room table is sent under two event codes. It holds one room with properties and
		// one whose table has only the entry 251.
		records.push_back(eventRecord(230, r));
		records.push_back(eventRecord(229, r));
		SeedParams a;
		a.put(229, ValueObject<int>(5));
		records.push_back(eventRecord(226, a));
		SeedParams e;
		e.put(254, ValueObject<int>(2));
		e.put(245, ValueObject<Hashtable>(custom));
		records.push_back(eventRecord(80, e));
	}
	int written = 0;
	// Each value is the target's byte 0: the low five bits count steps, bits 5 and 6 give the
	// region mode, bit 7 picks TCP. 0xE5 is TCP, mode 3 and five steps, which stops just before
	// the scripted authentication answer. 21 stops one step short of the script's end. Eleven
	// walks over 16 records make 176 seeds.
	for(std::uint8_t walk : {0, 3, 5, 9, 10, 14, 15, 16, 21, 0x83, 0xE5})
		for(std::size_t i = 0; i < records.size(); ++i)
		{
			Bytes seed {walk};
			seed.insert(seed.end(), records[i].begin(), records[i].end());
			// The index is the record's position, so inserting a record earlier renumbers the
			// later files. The walk is in decimal: 0xE5 with the first record is seed_229_0.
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
