// Realtime kit, chat client: the chat protocol's numbers and the client's states.
#pragma once

#include "defines.h"

namespace RelayKit::Chat
{
	using Common::nByte;

	namespace OperationCode
	{
		// Operation numbers are separate from event numbers: SUBSCRIBE is 0 as an operation and 5
		// as an event.
		inline constexpr nByte SUBSCRIBE = 0;
		inline constexpr nByte UNSUBSCRIBE = 1;
		inline constexpr nByte PUBLISH = 2;
		inline constexpr nByte SEND_PRIVATE = 3;
		inline constexpr nByte UPDATE_STATUS = 5;
		inline constexpr nByte ADD_FRIENDS = 6;
		inline constexpr nByte REMOVE_FRIENDS = 7;
		// Used for the replies of both servers; ParameterCode::ADDRESS has the same number but is
		// a parameter key.
		inline constexpr nByte AUTHENTICATE = 230;
	}

	namespace ParameterCode
	{
		inline constexpr nByte CHANNELS = 0;
		inline constexpr nByte CHANNEL = 1;
		inline constexpr nByte MESSAGES = 2;
		inline constexpr nByte MESSAGE = 3;
		// Runs parallel to MESSAGES: entry i is the sender of message i.
		inline constexpr nByte SENDERS = 4;
		// In a status update this key holds the user whose status changed.
		inline constexpr nByte SENDER = 5;
		inline constexpr nByte STATUS = 10;
		inline constexpr nByte FRIENDS = 11;
		inline constexpr nByte SKIP_MESSAGE = 12;
		inline constexpr nByte HISTORY_LENGTH = 14;
		// Runs parallel to CHANNELS, with true for a channel that was subscribed.
		inline constexpr nByte SUBSCRIBE_RESULTS = 15;
		inline constexpr nByte AUTHENTICATION_DATA = 214;
		inline constexpr nByte AUTHENTICATION_PARAMETERS = 216;
		inline constexpr nByte AUTHENTICATION_TYPE = 217;
		inline constexpr nByte APP_VERSION = 220;
		// Arrives in the name server's reply and is then presented to the front end.
		inline constexpr nByte SECRET = 221;
		// In a private message event, names the target; it is read only when the sender is this
		// client's own user.
		inline constexpr nByte USER_ID = 225;
		inline constexpr nByte REGION = 210;
		inline constexpr nByte APPLICATION_ID = 224;
		inline constexpr nByte ADDRESS = 230;
	}

	namespace EventCode
	{
		inline constexpr nByte CHAT_MESSAGES = 0;
		inline constexpr nByte PRIVATE_MESSAGE = 2;
		inline constexpr nByte STATUS_UPDATE = 4;
		inline constexpr nByte SUBSCRIBE = 5;
		inline constexpr nByte UNSUBSCRIBE = 6;
	}

	namespace AuthenticationType
	{
		inline constexpr nByte CUSTOM = 0;
		inline constexpr nByte NONE = 255;
	}

	// The values reach the listener and an error text, so they are fixed (3 and 5 unused).
	namespace ClientState
	{
		inline constexpr int Uninitialized = 0;
		inline constexpr int ConnectingToNameServer = 1;
		inline constexpr int ConnectedToNameServer = 2;
		// Authenticated on the name server only; chat operations are still refused until state 7.
		inline constexpr int Authenticated = 4;
		inline constexpr int ConnectingToFrontEnd = 6;
		inline constexpr int ConnectedToFrontEnd = 7;
		// While this is set, a DISCONNECT from the peer leads to Disconnected and not to the front
		// end.
		inline constexpr int Disconnecting = 8;
		inline constexpr int Disconnected = 9;
	}

	// Messages a channel record keeps; older ones are dropped first.
	inline constexpr unsigned int CHANNEL_HISTORY_LENGTH = 100;
	// The limit per conversation partner, not for all private messages together.
	inline constexpr unsigned int PRIVATE_HISTORY_LENGTH = 100;
}
