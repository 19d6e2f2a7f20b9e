// Realtime kit, chat client: what the client reports to the application.
#pragma once

#include "BaseListener.h"
#include "JString.h"
#include "JVector.h"
#include "Object.h"

namespace RelayKit::Chat
{
	// Every call happens inside the client's service (or the operation that caused it).
	class Listener : public virtual Common::BaseListener
	{
	public:
		~Listener() override = default;

		// Levels: 1 errors, 2 warnings, 3 info, 4 all.
		void debugReturn(int debugLevel, const Common::JString& string) override = 0;
		virtual void onClientStateChange(int state) = 0;
		virtual void connectionErrorReturn(int errorCode) = 0;
		virtual void clientErrorReturn(int errorCode) = 0;
		virtual void warningReturn(int warningCode) = 0;
		virtual void serverErrorReturn(int errorCode) = 0;
		virtual void connectReturn(int errorCode, const Common::JString& errorString) = 0;
		virtual void disconnectReturn() = 0;
		virtual void subscribeChannelsReturn(const Common::JVector<Common::JString>& channels, const Common::JVector<bool>& results) = 0;
		virtual void unsubscribeChannelsReturn(const Common::JVector<Common::JString>& channels) = 0;
		virtual void onUserStatusUpdate(const Common::JString& user, int status, bool messageGiven, const Common::Object& message) = 0;
		virtual void onChannelMessages(const Common::JString& channelName, const Common::JVector<Common::JString>& senders,
			const Common::JVector<Common::Object>& messages) = 0;
		virtual void onPrivateMessageReceived(const Common::JString& sender, const Common::Object& message, const Common::JString& channelName) = 0;
	};
}
