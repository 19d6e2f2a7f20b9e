// Local relay peer: the message layer of one client connection.
#include "session.h"

#include <cstring>

#include <openssl/crypto.h>

#include "Internal/KeyExchange.h"
#include "Internal/MessageBody.h"
#include "Internal/PayloadCipher.h"
#include "Internal/PeerBase.h"
#include "Serializer.h"
#include "relay_server.h"

namespace LocalRelay
{
	using namespace RelayKit::Common;
	using namespace RelayKit::Relay;
	namespace MessageType = RelayKit::Relay::Internal::MessageType;
	using RelayKit::Relay::Internal::ByteBuffer;

	Session::Session(Server& server, int id, Transport transport) : mServer(server), mId(id), mTransport(transport) {}

	Session::~Session()
	{
		// OPENSSL_cleanse wipes the key even though the object is about to die; a compiler may
		// drop a plain memset here as a dead store.
		OPENSSL_cleanse(mKey, sizeof(mKey));
	}

	// Takes one whole message: a magic byte, a byte holding the type in its low seven bits plus
	// the encryption flag, then the body. Whatever fails a check is counted in mRejected and
	// dropped without an answer. The transport's reliable flag and channel are passed on with the
	// operation.
	void Session::onMessage(const nByte* data, int length, bool reliable, nByte channel)
	{
		if(!data || length < 2)
		{
			++mRejected;
			return;
		}
		// The init has two forms, text starting with 'P' or binary. It is taken once: after that a
		// message starting with 'P' no longer gets here.
		if(!mInit.received && (data[0] == 'P' || (data[0] == MessageType::MAGIC && data[1] == MessageType::INIT)))
		{
			onInit(data, length);
			return;
		}
		if(data[0] != MessageType::MAGIC)
		{
			++mRejected;
			return;
		}
		const nByte type = data[1] & 0x7F;
		const bool encrypted = (data[1] & MessageType::ENCRYPTED) != 0;
		const nByte* body = data + 2;
		int bodyLength = length - 2;
		// Declared outside the if because body points into it after decryption; it has to live
		// until the request is read.
		ByteBuffer plain;
		if(encrypted)
		{
			if(!mHasKey || !Internal::PayloadCipher::decrypt(mKey, body, bodyLength, plain))
			{
				++mRejected;
				return;
			}
			body = plain.data();
			bodyLength = plain.size();
		}
		OperationRequest request(0);
		if((type != MessageType::OPERATION && type != MessageType::INTERNAL_OPERATION) || !Internal::MessageBody::readOperationRequest(body, bodyLength, request))
		{
			++mRejected;
			return;
		}
		// Internal operations stop here and never reach the server or the recorded list. Codes
		// other than 0 are ignored without counting as rejected.
		if(type == MessageType::INTERNAL_OPERATION)
		{
			if(request.getOperationCode() == 0)
				onKeyExchange(request);
			return;
		}
		ReceivedOperation operation;
		operation.code = request.getOperationCode();
		operation.parameters = request.getParameters();
		operation.encrypted = encrypted;
		operation.reliable = reliable;
		operation.channel = channel;
		operation.messageBytes = length;
		mServer.handleOperation(*this, operation);
		// Recording comes after the server has handled the operation, since the move empties it.
		if(mServer.options().recordOperations)
			mOperations.push_back(std::move(operation));
	}

	void Session::onInit(const nByte* data, int length)
	{
		mInit.received = true;
		mInit.bytes.assign(data, data + length);
		if(data[0] == MessageType::MAGIC)
		{
			mInit.text = false;
			if(length >= 9)
			{
				// The id takes at most 32 bytes, 9 to 40, and ends early at a zero or at the
				// message's end: a 20-byte message gives up to 11 characters, from bytes 9 to 19.
				const int end = length < 41 ? length : 41;
				for(int i = 9; i < end && data[i]; ++i)
					mInit.applicationId += static_cast<char>(data[i]);
			}
			mInit.ipv6 = length > 5 && (data[5] & 0x80);
		}
		else
		{
			mInit.text = true;
			const std::string text(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
			const std::size_t app = text.find("&app=");
			// For "&app=abc&x" the next '&' is at 8, so the count is 8 - 5 = 3 and the id "abc".
			// With no later '&' the count is huge and substr stops at the end of the text.
			if(app != std::string::npos)
				mInit.applicationId = text.substr(app + 5, text.find('&', app + 5) - (app + 5));
			mInit.ipv6 = text.find("&IPv6") != std::string::npos;
			const std::size_t bodyAt = text.find("\r\n\r\n");
			// Needs at least one byte after the blank line; customData stays as it was if that
			// does not deserialize.
			if(bodyAt != std::string::npos && bodyAt + 4 < text.size())
			{
				DeSerializer reader(data + bodyAt + 4, static_cast<int>(length - (bodyAt + 4)));
				Object value;
				if(reader.pop(value))
					mInit.customData = value;
			}
		}
		const nByte response[2] = {MessageType::MAGIC, MessageType::INIT_RESPONSE};
		transmit(response, 2, true, 0);
	}

	void Session::onKeyExchange(const OperationRequest& request)
	{
		OperationResponse response(0, 0);
		const KeyExchangeMode mode = mServer.keyExchangeMode();
		const Object* clientKey = request.getParameters().getValue(nByte(1));
		ByteBuffer secret, publicKey;
		nByte key[32];
		// The order matters: type and dimensions are checked before the data is cast to bytes, and
		// deriveKey needs the secret that generate fills.
		const bool valid = clientKey && clientKey->getType() == TypeCode::BYTE && clientKey->getDimensions() == 1 && clientKey->getData()
			&& Internal::KeyExchange::generate(secret, publicKey)
			&& Internal::KeyExchange::deriveKey(secret, static_cast<const nByte*>(clientKey->getData()), static_cast<int>(clientKey->getElementCount(0)), key) == Internal::KeyExchange::Result::OK;
		secret.wipe();
		if(mode == KeyExchangeMode::RETURN_ERROR || !valid)
			response = OperationResponse(0, -1);
		else
		{
			// In any mode but NORMAL and RETURN_ERROR the answer reports success without the
			// public key, yet this side still stores its key.
			if(mode == KeyExchangeMode::NORMAL)
				response.addParameter(1, ValueObject<nByte*>(publicKey.data(), publicKey.size()));
			std::memcpy(mKey, key, sizeof(mKey));
			mHasKey = true;
		}
		OPENSSL_cleanse(key, sizeof(key));
		Serializer body;
		Internal::MessageBody::writeOperationResponse(response, body);
		// Sent in clear although mHasKey may now be set: the client needs the public key in it to
		// derive the same key.
		sendBody(MessageType::INTERNAL_OPERATION_RESPONSE, body, false, true, 0);
	}

	// Builds the framing that onMessage reads; only the body is encrypted, never the two header
	// bytes. False means nothing was transmitted, for lack of a key or because encryption failed.
	bool Session::sendBody(nByte messageType, const Serializer& body, bool encrypt, bool reliable, nByte channel)
	{
		std::vector<nByte> message(2);
		message[0] = MessageType::MAGIC;
		message[1] = messageType;
		if(encrypt)
		{
			ByteBuffer cipher;
			if(!mHasKey || !Internal::PayloadCipher::encrypt(mKey, body.getData(), body.getSize(), cipher))
				return false;
			message[1] |= MessageType::ENCRYPTED;
			message.insert(message.end(), cipher.data(), cipher.data() + cipher.size());
		}
		else
			message.insert(message.end(), body.getData(), body.getData() + body.getSize());
		transmit(message.data(), static_cast<int>(message.size()), reliable, channel);
		return true;
	}

	bool Session::sendResponse(const OperationResponse& response, bool encrypt, bool reliable, nByte channel)
	{
		Serializer body;
		// A response that cannot be serialized gives false before sendBody runs, so no partial
		// message goes out.
		return Internal::MessageBody::writeOperationResponse(response, body) && sendBody(MessageType::OPERATION_RESPONSE, body, encrypt, reliable, channel);
	}

	bool Session::sendEvent(const EventData& event, bool encrypt, bool reliable, nByte channel)
	{
		Serializer body;
		return Internal::MessageBody::writeEvent(event, body) && sendBody(MessageType::EVENT, body, encrypt, reliable, channel);
	}
}
