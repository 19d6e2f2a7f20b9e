// Realtime kit, load-balancing client: WebFlags, RoomOptions, RaiseEventOptions.
#include "Options.h"

namespace RelayKit::LoadBalancing
{
	using Common::JString;
	using Common::JVector;

	WebFlags& WebFlags::setSendAuthCookie(bool sendAuthCookie)
	{
		// The casts are needed because | and ~ work on int. Flags of 1 become 3 when the cookie is
		// switched on, and 3 & ~2 gives 1 again when it is switched off; the other bits are
		// untouched.
		mFlags = sendAuthCookie ? static_cast<nByte>(mFlags | SEND_AUTH_COOKIE) : static_cast<nByte>(mFlags & ~SEND_AUTH_COOKIE);
		return *this;
	}

	JString& WebFlags::toString(JString& out, bool) const
	{
		// The empty JString makes the first + a text append; mFlags + L"..." alone would be
		// pointer arithmetic on the literal.
		return out += JString() + mFlags + L" {httpForward: " + getHttpForward() + L", SendAuthCookie: " + getSendAuthCookie() + L", sendSync: " + getSendSync()
			+ L", sendState: " + getSendState() + L"}";
	}

	// Copies the plugin list when one is given, so the pointer need only be valid during the call.
	// Null is kept as null and means that no list was set.
	RoomOptions::RoomOptions(bool isVisible, bool isOpen, nByte maxPlayers, const Common::Hashtable& customRoomProperties, const JVector<JString>& propsListedInLobby,
		const JString& lobbyName, nByte lobbyType, int playerTtl, int emptyRoomTtl, bool suppressRoomEvents, const JVector<JString>* plugins, bool publishUserID)
		: mIsVisible(isVisible), mIsOpen(isOpen), mMaxPlayers(maxPlayers), mCustomRoomProperties(customRoomProperties), mPropsListedInLobby(propsListedInLobby),
		  mLobbyName(lobbyName), mLobbyType(lobbyType), mPlayerTtl(playerTtl), mEmptyRoomTtl(emptyRoomTtl), mSuppressRoomEvents(suppressRoomEvents),
		  mPlugins(plugins ? std::make_shared<JVector<JString>>(*plugins) : nullptr), mPublishUserID(publishUserID)
	{
	}

	// Leaves all copying to operator=, so the two cannot drift apart and the plugin list is
	// duplicated here as well.
	RoomOptions::RoomOptions(const RoomOptions& toCopy) : Base(toCopy)
	{
		*this = toCopy;
	}

	// Members are copied by hand: a new one has to be added here, or copies made either way will
	// lack it.
	RoomOptions& RoomOptions::operator=(const RoomOptions& toCopy)
	{
		if(this == &toCopy)
			return *this;
		mIsVisible = toCopy.mIsVisible;
		mIsOpen = toCopy.mIsOpen;
		mMaxPlayers = toCopy.mMaxPlayers;
		mCustomRoomProperties = toCopy.mCustomRoomProperties;
		mPropsListedInLobby = toCopy.mPropsListedInLobby;
		mLobbyName = toCopy.mLobbyName;
		mLobbyType = toCopy.mLobbyType;
		mPlayerTtl = toCopy.mPlayerTtl;
		mEmptyRoomTtl = toCopy.mEmptyRoomTtl;
		mSuppressRoomEvents = toCopy.mSuppressRoomEvents;
		// Each copy owns its own plugin list.
		mPlugins = toCopy.mPlugins ? std::make_shared<JVector<JString>>(*toCopy.mPlugins) : nullptr;
		mPublishUserID = toCopy.mPublishUserID;
		return *this;
	}

	// Like the other setters, returns the object itself so that calls can be chained. No range
	// check is made, and 0 is how Peer recognises that no limit is to be sent.
	RoomOptions& RoomOptions::setMaxPlayers(nByte maxPlayers)
	{
		mMaxPlayers = maxPlayers;
		return *this;
	}

	RoomOptions& RoomOptions::setCustomRoomProperties(const Common::Hashtable& properties)
	{
		mCustomRoomProperties = properties;
		return *this;
	}

	// Replaces the whole list instead of adding to it.
	RoomOptions& RoomOptions::setPropsListedInLobby(const JVector<JString>& names)
	{
		mPropsListedInLobby = names;
		return *this;
	}

	// Any value is stored as given; Peer::roomEntryParameters decides which ones are sent.
	RoomOptions& RoomOptions::setPlayerTtl(int playerTtl)
	{
		mPlayerTtl = playerTtl;
		return *this;
	}

	RoomOptions& RoomOptions::setEmptyRoomTtl(int emptyRoomTtl)
	{
		mEmptyRoomTtl = emptyRoomTtl;
		return *this;
	}

	// Nested values write themselves straight into out, so the text has to be built in this order,
	// piece by piece.
	JString& RoomOptions::toString(JString& out, bool withTypes) const
	{
		out += JString(L"{isVisible=") + mIsVisible + L", isOpen=" + mIsOpen + L", maxPlayers=" + mMaxPlayers + L", customRoomProperties=";
		mCustomRoomProperties.toString(out, withTypes);
		out += L", propsListedInLobby=";
		mPropsListedInLobby.toString(out, false);
		out += L", lobbyName=";
		mLobbyName.toString(out, false);
		out += JString(L", lobbyType") + mLobbyType + L", playerTtl=" + mPlayerTtl + L", emptyRoomTtl=" + mEmptyRoomTtl + L", suppressRoomEvents=" + mSuppressRoomEvents
			+ L", plugins=";
		// No list reads "NULL", the kit's text of a null value, apart from an empty list "[]".
		if(mPlugins)
			mPlugins->toString(out, withTypes);
		else
			out += L"NULL";
		return out += JString(L", publishUserID=") + mPublishUserID + L"}";
	}

	// Stores the target pointer and count as they are, without copying or checking them; the
	// readers deal with a null pointer or a negative count.
	RaiseEventOptions::RaiseEventOptions(nByte channelID, nByte eventCaching, const int* targetPlayers, short numTargetPlayers, nByte receiverGroup, nByte interestGroup,
		const WebFlags& webFlags, int cacheSliceIndex)
		: mChannelID(channelID), mEventCaching(eventCaching), mTargetPlayers(targetPlayers), mNumTargetPlayers(numTargetPlayers), mReceiverGroup(receiverGroup),
		  mInterestGroup(interestGroup), mWebFlags(webFlags), mCacheSliceIndex(cacheSliceIndex)
	{
	}

	JString& RaiseEventOptions::toString(JString& out, bool withTypes) const
	{
		out += JString(L"{channelID=") + mChannelID + L", eventCaching=" + mEventCaching + L", targetPlayers=";
		// A null pointer or a count below 1 prints as an empty list. Without this, a count of -1
		// would become 4294967295 in the unsigned cast below.
		const int count = mTargetPlayers && mNumTargetPlayers > 0 ? mNumTargetPlayers : 0;
		// A temporary vector is built just to borrow its list formatting.
		JVector<int>(mTargetPlayers, static_cast<unsigned int>(count)).toString(out, false);
		out += JString(L", receiverGroup=") + mReceiverGroup + L", interestGroup" + mInterestGroup + L", webFlags=";
		mWebFlags.toString(out, withTypes);
		return out += JString(L", cacheSliceIndex") + mCacheSliceIndex + L"}";
	}
}
