// Writes the seed corpus of relaykit_deserializer_fuzz: one file per value or message
// body, built with the kit's own writer (so the seeds follow the encoding as the
// writer produces it).  Usage: relaykit_deserializer_seeds DIRECTORY
#include <cstdio>
#include <string>

#include "Dictionary.h"
#include "FuzzSupport.h"
#include "Hashtable.h"
#include "Internal/MessageBody.h"
#include "Serializer.h"

using namespace RelayKit::Common;
using namespace RelayKit::Relay;

namespace
{
	// Set once by main before the first save, which builds its paths from it.
	std::string gDirectory;
	int gCount = 0;

	// Writes the serialised bytes alone, with no header, because the fuzzer starts reading at the
	// first byte of its input. The name must be unique, as a second save under it replaces the
	// first file.
	void save(const char* name, const Serializer& s)
	{
		const std::string path = gDirectory + "/" + name;
		if(FILE* f = std::fopen(path.c_str(), "wb"))
		{
			std::fwrite(s.getData(), 1, static_cast<std::size_t>(s.getSize()), f);
			std::fclose(f);
			++gCount;
		}
	}

	// Seeds one value under its own name. If the writer refuses the value, no file appears and the
	// count stays as it was.
	void value(const char* name, const Object& v)
	{
		Serializer s;
		if(s.push(v))
			save(name, s);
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
	// Done before any value is built, as the fuzzer does before it reads, so that both sides know
	// the custom type behind the "custom" seed.
	RelayKitFuzz::Blob::registerType();

	value("null", Object());
	value("byte", ValueObject<nByte>(7));
	value("bool", ValueObject<bool>(true));
	value("short", ValueObject<short>(-2));
	value("int", ValueObject<int>(123456));
	value("long", ValueObject<long long>(-1));
	value("float", ValueObject<float>(1.5f));
	value("double", ValueObject<double>(2.25));
	// Holds a character that takes two bytes in UTF-8 and one that takes four; the latter is a
	// surrogate pair where wchar_t has 16 bits.
	value("string", ValueObject<JString>(JString(L"h\u00E9llo \U0001F600")));
	const nByte bytes[] = {0x78, 0x9C, 0x4B, 0x4C, 0x4A, 0x06, 0x00};
	value("byte_array", ValueObject<nByte*>(bytes, 7));
	const int ints[] = {1, -2, 3};
	value("int_array", ValueObject<int*>(ints, 3));
	const JString strings[] = {JString(L"a"), JString(L"bc")};
	value("string_array", ValueObject<JString*>(strings, 2));
	int r0[] = {1, 2}, r1[] = {3, 4};
	int* rows[] = {r0, r1};
	// One length per dimension: two rows of two ints.
	const short sizes[] = {2, 2};
	value("int_2x2", ValueObject<int**>(rows, sizes));
	// Mixes element types and includes an empty Object, so each element needs its own type in the
	// encoding. The last element takes only the first two of the bytes above.
	const Object objects[] = {ValueObject<int>(1), Object(), ValueObject<JString>(JString(L"s")), ValueObject<nByte*>(bytes, 2)};
	value("object_array", ValueObject<Object*>(objects, 4));
	// Keys of two types, string and byte, in one table. It is used again inside the dictionary and
	// the operation response below.
	Hashtable table;
	table.put(JString(L"name"), JString(L"room"));
	table.put(nByte(250), true);
	table.put(JString(L"ints"), ints, 3);
	value("hashtable", ValueObject<Hashtable>(table));
	Dictionary<nByte, Object> params;
	params.put(1, ValueObject<int>(5));
	params.put(2, ValueObject<Hashtable>(table));
	value("dictionary", ValueObject<Dictionary<nByte, Object>>(params));
	Dictionary<JString, int> inner;
	inner.put(JString(L"k"), 1);
	Dictionary<nByte, Dictionary<JString, int>> nested;
	nested.put(3, inner);
	value("dictionary_nested", ValueObject<Dictionary<nByte, Dictionary<JString, int>>>(nested));
	// The second element is an empty dictionary, which covers the zero-entry case inside an array.
	const Dictionary<nByte, Object> dictionaries[] = {params, Dictionary<nByte, Object>()};
	value("dictionary_array", ValueObject<Dictionary<nByte, Object>*>(dictionaries, 2));
	Dictionary<nByte, int*> withArrays;
	withArrays.put(9, ints, 3);
	value("dictionary_int_arrays", ValueObject<Dictionary<nByte, int*>>(withArrays));
	RelayKitFuzz::Blob blob;
	const nByte blobBytes[] = {1, 2, 3};
	// Blob's bytes are private, so deserialize is the way to fill it. It accepts 0 to 8 bytes, and
	// three are given here.
	blob.deserialize(blobBytes, 3);
	value("custom", ValueObject<RelayKitFuzz::Blob>(blob));

	// Message bodies come from the MessageBody writers and not from a push, so they go straight to
	// save. The fuzzer tries every input as a plain value and as all three bodies.
	Serializer s;
	Internal::MessageBody::writeOperationRequest(OperationRequest(253, params), s);
	save("operation_request", s);
	OperationResponse response(226, -1);
	response.setDebugMessage("game full");
	response.addParameter(255, ValueObject<Hashtable>(table));
	Serializer r;
	Internal::MessageBody::writeOperationResponse(response, r);
	save("operation_response", r);
	Dictionary<nByte, Object> shot;
	shot.put(70, ValueObject<nByte*>(bytes, 7));
	shot.put(255, ValueObject<int>(42));
	Serializer e;
	Internal::MessageBody::writeEvent(EventData(64, shot), e);
	save("event", e);

	// With every value accepted and every file opened the count is 23. A lower number is the only
	// sign of a skipped seed, as the exit status does not change.
	std::printf("%d seeds written to %s\n", gCount, argv[1]);
	return 0;
}
