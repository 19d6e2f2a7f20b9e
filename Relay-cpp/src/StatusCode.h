// Realtime kit, peer layer: the codes a peer reports through RelayListener::onStatusChanged.
#pragma once

namespace RelayKit::Relay::StatusCode
{
	inline constexpr int CONNECT_FAILED = 1023;             // the transport connection could not be established
	inline constexpr int CONNECT = 1024;                    // the server answered the init request
	inline constexpr int DISCONNECT = 1025;                 // the connection has ended
	inline constexpr int SEND_ERROR_CLOSED = 1026;          // a send failed: network down or connection closed
	inline constexpr int QUEUE_OUTGOING_RELIABLE_WARNING = 1027;
	inline constexpr int QUEUE_OUTGOING_UNRELIABLE_WARNING = 1029;
	inline constexpr int SEND_ERROR = 1030;                 // any other send failure, or a server-time request while disconnected
	inline constexpr int QUEUE_OUTGOING_ACKS_WARNING = 1031;
	inline constexpr int QUEUE_INCOMING_RELIABLE_WARNING = 1033;
	inline constexpr int QUEUE_INCOMING_UNRELIABLE_WARNING = 1035;
	inline constexpr int QUEUE_SENT_WARNING = 1037;
	inline constexpr int RECEIVE_ERROR = 1039;
	inline constexpr int TIMEOUT_DISCONNECT = 1040;
	inline constexpr int DISCONNECT_BY_SERVER = 1041;       // any reason other than 1 and 3 (a server-side time-out)
	inline constexpr int DISCONNECT_BY_SERVER_REASON_3 = 1042;
	inline constexpr int DISCONNECT_BY_SERVER_REASON_1 = 1043;
	inline constexpr int ENCRYPTION_ESTABLISHED = 1048;
	inline constexpr int ENCRYPTION_FAILED = 1049;
}

namespace RelayKit::Relay::ConnectionProtocol
{
	inline constexpr unsigned char UDP = 0;
	inline constexpr unsigned char TCP = 1;
}
