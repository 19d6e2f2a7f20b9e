// Serialise and deserialise throughput of a typical shot-state event (a dictionary of
// 20 byte keys with ints, floats, a short string and a compressed byte array, as
// UpdateMatchNetwork sends it) and of a large room-properties table.
// Bytes/s (SetBytesProcessed) counts encoded bytes; items/s counts top-level values.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Hashtable.h"
#include "Internal/MessageBody.h"
#include "Serializer.h"

using namespace RelayKit::Common;
using namespace RelayKit::Relay;

namespace
{
	// Must match what makeShotEvent puts in: 8 ints, 8 floats, a string, a bool, the byte array
	// and the integrity value make 20. It only scales the items/s figure, so a mismatch would skew
	// that without any error.
	constexpr int SHOT_VALUES = 20;
	constexpr int ROOM_VALUES = 256;

	EventData makeShotEvent()
	{
		Dictionary<nByte, Object> p;
		for(nByte k = 0; k < 8; ++k)
			p.put(k, ValueObject<int>(1000 * k + 7));
		// Keys 10 to 17 give 1.25 to 2.125 in steps of 0.125, which a float holds exactly.
		for(nByte k = 10; k < 18; ++k)
			p.put(k, ValueObject<float>(0.125f * k));
		p.put(20, ValueObject<JString>(JString(L"driver")));
		p.put(21, ValueObject<bool>(true));
		// key 70: the deflated shot-frame text, ~300 bytes of incompressible-looking data
		nByte frame[300];
		// The fixed seed gives the serialise and deserialise benchmarks the same bytes, so their
		// figures refer to the same message.
		std::srand(7);
		for(nByte& b : frame)
			b = static_cast<nByte>(std::rand());
		// A zlib header written over the random bytes. What follows is not a valid stream, so
		// nothing may try to inflate it.
		frame[0] = 0x78;
		frame[1] = 0x9C;
		p.put(70, ValueObject<nByte*>(frame, 300));
		p.put(255, ValueObject<int>(0x5EED1234)); // integrity value
		return EventData(64, p);
	}

	// Cycles through six kinds of value by i % 6. With 256 entries the first four kinds occur 43
	// times each and the last two 42 times.
	Object makeRoomProperties()
	{
		Hashtable h;
		for(int i = 0; i < ROOM_VALUES; ++i)
		{
			JString key(L"prop_");
			key += i;
			switch(i % 6)
			{
			case 0: h.put(key, i); break;
			case 1: h.put(key, JString(L"value text ") + i); break;
			case 2: h.put(key, (i & 1) == 0); break;
			case 3: h.put(key, 0.5 * i); break;
			case 4:
			{
				const int ints[] = {i, i + 1, i + 2, i + 3};
				h.put(key, ints, 4);
				break;
			}
			default:
			{
				Hashtable inner;
				// The cast selects the 64-bit type for the entry; for i = 5 the value is 5242880.
				inner.put(nByte(1), static_cast<long long>(i) << 20);
				inner.put(nByte(2), JString(L"x"));
				h.put(key, inner);
			}
			}
		}
		return ValueObject<Hashtable>(h);
	}
}

static void BM_ShotEvent_Serialise(benchmark::State& state)
{
	const EventData event = makeShotEvent();
	Serializer s;
	for(auto _ : state)
	{
		// Starts each round from an empty buffer. Without it the messages would pile up, and
		// getSize() after the loop would no longer be the size of one message.
		s.reset();
		if(!Internal::MessageBody::writeEvent(event, s))
			state.SkipWithError("write failed");
		benchmark::DoNotOptimize(s.getData());
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * s.getSize());
	state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * SHOT_VALUES);
	state.counters["message_bytes"] = s.getSize();
}
BENCHMARK(BM_ShotEvent_Serialise);

static void BM_ShotEvent_Deserialise(benchmark::State& state)
{
	Serializer s;
	// Encoded once before the loop, so every round decodes the same bytes.
	Internal::MessageBody::writeEvent(makeShotEvent(), s);
	EventData event(0);
	for(auto _ : state)
	{
		if(!Internal::MessageBody::readEvent(s.getData(), s.getSize(), event))
			state.SkipWithError("read failed");
		benchmark::DoNotOptimize(event.getParameters().getSize());
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * s.getSize());
	state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * SHOT_VALUES);
}
BENCHMARK(BM_ShotEvent_Deserialise);

static void BM_RoomProperties_Serialise(benchmark::State& state)
{
	const Object room = makeRoomProperties();
	Serializer s;
	for(auto _ : state)
	{
		s.reset();
		if(!s.push(room))
			state.SkipWithError("write failed");
		benchmark::DoNotOptimize(s.getData());
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * s.getSize());
	// One push writes the whole table; the items are its entries.
	state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * ROOM_VALUES);
	state.counters["message_bytes"] = s.getSize();
}
BENCHMARK(BM_RoomProperties_Serialise);

static void BM_RoomProperties_Deserialise(benchmark::State& state)
{
	Serializer s;
	s.push(makeRoomProperties());
	for(auto _ : state)
	{
		// A new reader per round starts at the first byte again. The decoded table is also
		// destroyed inside the timed round.
		DeSerializer d(s.getData(), s.getSize());
		Object room;
		if(!d.pop(room))
			state.SkipWithError("read failed");
		benchmark::DoNotOptimize(room.getData());
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * s.getSize());
	state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * ROOM_VALUES);
}
BENCHMARK(BM_RoomProperties_Deserialise);
