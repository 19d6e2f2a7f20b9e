// Realtime kit, peer layer: operation, response and event message bodies.
#include "Internal/MessageBody.h"

namespace RelayKit::Relay::Internal::MessageBody
{
	using namespace Common;

	namespace
	{
		// Converts operation requests, responses and events to and from their binary bodies: a
		// code byte, for responses also a return code and message, then a counted parameter table.
		// The writers assemble a local body and pass it to finish only once its parts are written,
		// so a failure before that leaves out unchanged. The readers parse into locals and assign
		// out last; malformed input goes through dropped, which logs it and supplies the false
		// they return.
		constexpr const wchar_t* FILE_NAME = L"Relay-cpp/src/Internal/MessageBody";

		bool writeParameters(const Dictionary<nByte, Object>& parameters, Serializer& body)
		{
			const Hashtable& table = parameters.getHashtable();
			const unsigned int n = table.getSize();
			// The count travels as a signed short: 40000 would wrap to -25536, which
			// readParameters rejects.
			if(n > 32767)
				return false;
			body.writeShort(static_cast<short>(n));
			for(unsigned int i = 0; i < n; ++i)
			{
				const Object& key = table.getKeys().getCArray()[i];
				// The cast below reads one byte through an untyped pointer, which is valid only
				// for a single BYTE key.
				if(key.getType() != TypeCode::BYTE || key.getDimensions() != 0)
					return false;
				// Keys go out as bare bytes, just as readParameters pops them; values carry a type
				// code so that the reader can tell what to build.
				body.writeByte(*static_cast<const nByte*>(key.getData()));
				if(!body.push(table.getValues().getCArray()[i], true))
					return false;
			}
			return true;
		}

		bool finish(const Serializer& body, Serializer& out)
		{
			out.writeBytes(body.getData(), body.getSize());
			return true;
		}

		bool dropped(const char* function, const wchar_t* kind, int length)
		{
			Base::getLogger().log(DebugLevel::ERRORS, FILE_NAME, function, true, 0, L"malformed %ls message of %d bytes dropped", kind, length);
			return false;
		}

		bool readParameters(DeSerializer& reader, Dictionary<nByte, Object>& parameters)
		{
			const short n = reader.popShort();
			if(reader.hasFailed() || n < 0)
				return false;
			// With the largest count, 32767, the short index stops at that value and is not
			// incremented past its range.
			for(short i = 0; i < n; ++i)
			{
				const nByte key = reader.popByte();
				Object value;
				if(reader.hasFailed() || !reader.pop(value))
					return false;
				parameters.put(key, value);
			}
			return true;
		}

		void checkEnd(const DeSerializer& reader, const char* function)
		{
			// Surplus bytes do not reject the message; the parameters already read are kept.
			if(reader.getRemaining() > 0)
				Base::getLogger().log(DebugLevel::WARNINGS, FILE_NAME, function, true, 0, L"%d bytes after the last parameter ignored", reader.getRemaining());
		}
	}

	bool writeOperationRequest(const OperationRequest& request, Serializer& out)
	{
		Serializer body;
		body.writeByte(request.getOperationCode());
		return writeParameters(request.getParameters(), body) && finish(body, out);
	}

	bool writeOperationResponse(const OperationResponse& response, Serializer& out)
	{
		Serializer body;
		body.writeByte(response.getOperationCode());
		body.writeShort(response.getReturnCode());
		const JString& message = response.getDebugMessage();
		// The reader pops a value at this position in every response, so an empty text still needs
		// an entry and goes out as an empty Object.
		if(!body.push(message.length() ? static_cast<Object>(ValueObject<JString>(message)) : Object(), true))
			return false;
		return writeParameters(response.getParameters(), body) && finish(body, out);
	}

	bool writeEvent(const EventData& event, Serializer& out)
	{
		Serializer body;
		body.writeByte(event.getCode());
		return writeParameters(event.getParameters(), body) && finish(body, out);
	}

	bool readOperationRequest(const nByte* data, int length, OperationRequest& out)
	{
		DeSerializer reader(data, length);
		const nByte code = reader.popByte();
		Dictionary<nByte, Object> parameters;
		if(reader.hasFailed() || !readParameters(reader, parameters))
			return dropped("readOperationRequest", L"operation request", length);
		checkEnd(reader, "readOperationRequest");
		out = OperationRequest(code, parameters);
		return true;
	}

	bool readOperationResponse(const nByte* data, int length, OperationResponse& out)
	{
		DeSerializer reader(data, length);
		const nByte code = reader.popByte();
		const short returnCode = reader.popShort();
		Object message;
		if(reader.hasFailed() || !reader.pop(message))
			return dropped("readOperationResponse", L"operation response", length);
		OperationResponse response(code, returnCode);
		// A value of another type, or an array of strings, leaves the debug message unset instead
		// of failing the whole response.
		if(message.getType() == TypeCode::STRING && message.getDimensions() == 0)
			response.setDebugMessage(*static_cast<const JString*>(message.getData()));
		Dictionary<nByte, Object> parameters;
		if(!readParameters(reader, parameters))
			return dropped("readOperationResponse", L"operation response", length);
		checkEnd(reader, "readOperationResponse");
		const Hashtable& table = parameters.getHashtable();
		// The response already holds its codes and message, so the entries are added one by one.
		// The keys were put as nByte by readParameters, so the cast needs no type test here.
		for(unsigned int i = 0; i < table.getSize(); ++i)
			response.addParameter(*static_cast<const nByte*>(table.getKeys().getCArray()[i].getData()), table.getValues().getCArray()[i]);
		out = response;
		return true;
	}

	bool readEvent(const nByte* data, int length, EventData& out)
	{
		DeSerializer reader(data, length);
		const nByte code = reader.popByte();
		Dictionary<nByte, Object> parameters;
		if(reader.hasFailed() || !readParameters(reader, parameters))
			return dropped("readEvent", L"event", length);
		checkEnd(reader, "readEvent");
		out = EventData(code, parameters);
		return true;
	}
}
