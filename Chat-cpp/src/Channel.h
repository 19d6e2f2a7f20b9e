// Realtime kit, chat client: the messages received on one public channel or in one
// private conversation.
#pragma once

#include "Base.h"
#include "Codes.h"
#include "JString.h"
#include "JVector.h"
#include "Object.h"

namespace RelayKit::Chat
{
	class Channel : public Common::Base
	{
	public:
		using ToString::toString;

		// limit: the most messages kept; beyond it the oldest are dropped.
		explicit Channel(const Common::JString& name, unsigned int limit = CHANNEL_HISTORY_LENGTH);

		const Common::JString& getName() const { return mName; }
		const Common::JVector<Common::JString>& getSenders() const { return mSenders; }
		const Common::JVector<Common::Object>& getMessages() const { return mMessages; }
		unsigned int getMessageCount() const { return mSenders.getSize(); }
		unsigned int getLimit() const { return mLimit; }

		void add(const Common::JString& sender, const Common::Object& message);
		// One message per sender, from the front of messages; senders without a message
		// are not added.
		void add(const Common::JVector<Common::JString>& senders, const Common::JVector<Common::Object>& messages);

		// "ChatChannel " and the name.
		Common::JString& toString(Common::JString& out, bool withTypes = false) const override;
	private:
		void trim();

		Common::JString mName;
		Common::JVector<Common::JString> mSenders;
		Common::JVector<Common::Object> mMessages;
		unsigned int mLimit;
	};
}
