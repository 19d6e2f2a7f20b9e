// Realtime kit, peer layer: the queues and sequence numbers of one UDP channel.
#pragma once

#include "Internal/EnetCommand.h"
#include "Internal/EnetCommandQueue.h"
#include "JVector.h"

namespace RelayKit::Relay::Internal
{
	struct EnetChannelState
	{
		Common::nByte channelNumber = 0;
		// Ascending by reliable sequence number.
		Common::JVector<EnetCommand> incomingReliableCommands {40, 10};
		// Ascending by unreliable sequence number.
		Common::JVector<EnetCommand> incomingUnreliableCommands {40, 10};
		int incomingReliableSequenceNumber = 0;   // the last one dispatched
		int incomingUnreliableSequenceNumber = 0;
		EnetCommandQueue outgoingReliableCommands;
		EnetCommandQueue outgoingUnreliableCommands;
		int outgoingReliableSequenceNumber = 0;   // the last one assigned
		int outgoingUnreliableSequenceNumber = 0;

		void clearQueues()
		{
			incomingReliableCommands.removeAllElements();
			incomingUnreliableCommands.removeAllElements();
			outgoingReliableCommands.removeAllElements();
			outgoingUnreliableCommands.removeAllElements();
		}
	};
}
