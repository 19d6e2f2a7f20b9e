// Realtime kit, chat client: the relay's events. Everything read here is outside input:
// a parameter of another type reads as its default, parallel lists are taken to the
// shorter one.
#include "Client.h"

#include "EventData.h"
#include "Helpers/ReadValue.h"
#include "MemoryManagement.h"

namespace RelayKit::Chat
{
	using Common::JString;
	using Common::JVector;
	using Common::Object;
	using Common::Helpers::readArray;
	using Common::Helpers::readValue;
	namespace Level = Common::DebugLevel;

	namespace
	{
		// Removes from the end, so the entries that stay keep their index and still match the
		// parallel list. A list already short enough is left alone.
		template<typename T>
		void cutTo(JVector<T>& list, unsigned int size)
		{
			while(list.getSize() > size)
				list.removeElementAt(list.getSize() - 1);
		}

		unsigned int shorter(unsigned int a, unsigned int b) { return a < b ? a : b; }
	}

	void Client::onEvent(const Relay::EventData& event)
	{
		// The level is tested before logChat would do it, so that the redacted copy and its text
		// are not built for every event when they would be discarded.
		if(Level::ALL <= mLogger.getLogLevel())
			logChat(Level::ALL, "onEvent", L"%ls", Relay::EventData(event.getCode(), Internal::redactSecrets(event.getParameters())).toString(true).cstr());
		switch(event.getCode())
		{
		case EventCode::CHAT_MESSAGES: handleChannelMessages(event); break;
		case EventCode::PRIVATE_MESSAGE: handlePrivateMessage(event); break;
		case EventCode::STATUS_UPDATE: handleStatusUpdate(event); break;
		case EventCode::SUBSCRIBE: handleSubscribeResults(event); break;
		case EventCode::UNSUBSCRIBE: handleUnsubscribeResults(event); break;
		// Unknown events are ignored, without a report to the listener.
		default: break;
		}
	}

	void Client::handleChannelMessages(const Relay::EventData& event)
	{
		const JString name = readValue<JString>(event.getParameterByKey(ParameterCode::CHANNEL));
		Channel* channel = findChannel(mPublicChannels, name);
		if(!channel)
		{
			// The messages are dropped: neither a record nor the listener receives them. Records
			// for public channels are created only by handleSubscribeResults.
			logChat(Level::WARNINGS, "onEvent", L"Got message from unsubscribed channel %ls", name.cstr());
			return;
		}
		JVector<JString> senders = readArray<JString>(event.getParameterByKey(ParameterCode::SENDERS));
		JVector<Object> messages = readArray<Object>(event.getParameterByKey(ParameterCode::MESSAGES));
		// With 3 senders and 2 messages, count is 2 and the third sender is cut, so the record and
		// the listener get the same pairs.
		const unsigned int count = shorter(senders.getSize(), messages.getSize());
		cutTo(senders, count);
		cutTo(messages, count);
		channel->add(senders, messages);
		mListener->onChannelMessages(name, senders, messages);
	}

	// Files the message under the other person, whichever side sent it. If our user ID is "ann",
	// an echo with sender "ann" and target "bob" goes to the record "bob", and so does a reply
	// whose sender is "bob".
	void Client::handlePrivateMessage(const Relay::EventData& event)
	{
		const Object message = event.getParameterByKey(ParameterCode::MESSAGE);
		const JString sender = readValue<JString>(event.getParameterByKey(ParameterCode::SENDER));
		// The echo of our own message belongs to the conversation with its target.
		const JString partner = sender == mAuthenticationValues.getUserID() ? readValue<JString>(event.getParameterByKey(ParameterCode::USER_ID)) : sender;
		Channel* channel = findChannel(mPrivateChannels, partner);
		if(!channel)
		{
			// The first message of a conversation creates its record, which the client owns until
			// clearChannels frees it.
			channel = Common::MemoryManagement::allocate<Channel>(partner, PRIVATE_HISTORY_LENGTH);
			mPrivateChannels.addElement(channel);
		}
		// Stored before the callback, so the listener can already find the message through
		// getPrivateChannel.
		channel->add(sender, message);
		mListener->onPrivateMessageReceived(sender, message, partner);
	}

	void Client::handleStatusUpdate(const Relay::EventData& event)
	{
		const JString user = readValue<JString>(event.getParameterByKey(ParameterCode::SENDER));
		const int status = readValue<int>(event.getParameterByKey(ParameterCode::STATUS));
		// Tells the listener whether a message came with the update at all, which the value alone
		// may not show.
		const bool messageGiven = event.getParameters().contains(ParameterCode::MESSAGE);
		mListener->onUserStatusUpdate(user, status, messageGiven, event.getParameterByKey(ParameterCode::MESSAGE));
	}

	// Creates a record for each channel whose result is true. With names a, b, c and results true,
	// false, a gets a record, b gets none and c is cut off for want of a result.
	void Client::handleSubscribeResults(const Relay::EventData& event)
	{
		JVector<JString> names = readArray<JString>(event.getParameterByKey(ParameterCode::CHANNELS));
		JVector<bool> results = readArray<bool>(event.getParameterByKey(ParameterCode::SUBSCRIBE_RESULTS));
		const unsigned int count = shorter(names.getSize(), results.getSize());
		cutTo(names, count);
		cutTo(results, count);
		// A channel that already has a record keeps it with its history; this also covers a name
		// repeated within one event.
		for(unsigned int i = 0; i < count; ++i)
			if(results[i] && !findChannel(mPublicChannels, names[i]))
				mPublicChannels.addElement(Common::MemoryManagement::allocate<Channel>(names[i], CHANNEL_HISTORY_LENGTH));
		mListener->subscribeChannelsReturn(names, results);
	}

	void Client::handleUnsubscribeResults(const Relay::EventData& event)
	{
		const JVector<JString> names = readArray<JString>(event.getParameterByKey(ParameterCode::CHANNELS));
		// Walks the records backwards because a removal shifts the later ones down. The test i-- >
		// 0 visits 1 and then 0 for a size of 2 and stops before the unsigned index could be used
		// after wrapping.
		for(unsigned int n = 0; n < names.getSize(); ++n)
			for(unsigned int i = mPublicChannels.getSize(); i-- > 0;)
				if(mPublicChannels[i]->getName() == names[n])
				{
					// Freed while the slot still holds the pointer; after the removal it could no
					// longer be reached.
					Common::MemoryManagement::deallocate(mPublicChannels[i]);
					mPublicChannels.removeElementAt(i);
				}
		// The listener receives all the names from the event, including those that had no record
		// here.
		mListener->unsubscribeChannelsReturn(names);
	}
}
