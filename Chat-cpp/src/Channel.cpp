// Realtime kit, chat client: Channel.
#include "Channel.h"

namespace RelayKit::Chat
{
	using Common::JString;
	using Common::JVector;
	using Common::Object;

	Channel::Channel(const JString& name, unsigned int limit) : mName(name), mLimit(limit ? limit : 1) {}

	void Channel::add(const JString& sender, const Object& message)
	{
		mSenders.addElement(sender);
		mMessages.addElement(message);
		trim();
	}

	void Channel::add(const JVector<JString>& senders, const JVector<Object>& messages)
	{
		const unsigned int count = senders.getSize() < messages.getSize() ? senders.getSize() : messages.getSize();
		// Only the newest mLimit can stay: skip the rest rather than copy and drop them.
		const unsigned int first = count > mLimit ? count - mLimit : 0;
		for(unsigned int i = first; i < count; ++i)
		{
			mSenders.addElement(senders[i]);
			mMessages.addElement(messages[i]);
		}
		trim();
	}

	void Channel::trim()
	{
		const unsigned int size = mSenders.getSize();
		if(size <= mLimit)
			return;
		// Drop the oldest, keeping the newest mLimit in order.
		// In place: a full channel drops one per message, and a copy would allocate 200 values each time.
		mSenders.removeFirstElements(size - mLimit);
		mMessages.removeFirstElements(mMessages.getSize() > mLimit ? mMessages.getSize() - mLimit : 0);
	}

	JString& Channel::toString(JString& out, bool) const
	{
		out += L"ChatChannel ";
		return out += mName;
	}
}
