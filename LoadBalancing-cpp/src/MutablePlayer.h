// Realtime kit, load-balancing client: the local player, whose name and custom
// properties go to the server when they change.
#pragma once

#include "Options.h"
#include "Player.h"

namespace RelayKit::LoadBalancing
{
	class Client;

	class MutablePlayer : public Player
	{
	public:
		using ToString::toString;
		using Player::toString;

		MutablePlayer(int number, const Common::Hashtable& properties, MutableRoom* room, Client* client);
		~MutablePlayer() override;

		bool getIsMutable() const override;
		Player& assign(const Player& toCopy) override;

		void setName(const Common::JString& name, const WebFlags& webFlags = WebFlags());
		void addCustomProperties(const Common::Hashtable& properties, const WebFlags& webFlags = WebFlags());
		void mergeCustomProperties(const Common::Hashtable& properties, const WebFlags& webFlags = WebFlags());

		Client* getClient() const { return mClient; }
	private:
		Client* mClient;
	};
}
