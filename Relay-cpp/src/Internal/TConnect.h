// Realtime kit, peer layer: the TCP socket connection.
#pragma once

#include "Internal/SocketConnect.h"
#include "Internal/TcpMessageAssembler.h"

namespace RelayKit::Relay::Internal
{
	class TConnect : public SocketConnect
	{
	public:
		static constexpr int DEFAULT_PORT = 4530;

		TConnect(RelayConnectListener* listener, int maxMessageBytes) : SocketConnect(listener), mAssembler(maxMessageBytes) {}

		int stopConnection() override;
		void setMaxMessageBytes(int bytes) { mAssembler.setMaxMessageBytes(bytes); }
		// The announced length of the last refused message header.
		long long getBadMessageLength() const { return mAssembler.badLength(); }
	protected:
		// A message body, a 9-byte ping answer, or 541 for a header whose length is
		// out of range (the stream cannot be followed after it).
		int receive(const Common::nByte*& data, int& length) override;
		int createSocket(int family) override;
		int getDefaultPort() const override { return DEFAULT_PORT; }
		int checkConnection() override;
	private:
		TcpMessageAssembler mAssembler;
	};
}
