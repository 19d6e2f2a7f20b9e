// Realtime kit, peer layer: a first-in first-out queue of UDP commands.
#pragma once

#include <utility>

#include "Internal/EnetCommand.h"
#include "JVector.h"

namespace RelayKit::Relay::Internal
{
	// Commands leave from the front many at a time while thousands may wait (the
	// fragments of a large message): taking from the front moves a head index and
	// the storage is compacted only once half of it is spent; the storage doubles
	// when it grows.
	class EnetCommandQueue
	{
	public:
		unsigned int getSize() const { return mItems.getSize() - mHead; }
		bool isEmpty() const { return getSize() == 0; }
		EnetCommand& operator[](unsigned int index) { return mItems[mHead + index]; }
		const EnetCommand& operator[](unsigned int index) const { return mItems[mHead + index]; }

		void addElement(EnetCommand&& command)
		{
			reserveOne();
			mItems.addElement(std::move(command));
		}
		void addElement(const EnetCommand& command)
		{
			reserveOne();
			mItems.addElement(command);
		}
		// Drops the first count commands.
		void removeFront(unsigned int count)
		{
			mHead += count < getSize() ? count : getSize();
			if(mHead == mItems.getSize())
				removeAllElements();
			else if(mHead >= 64 && mHead * 2 >= mItems.getSize())
				compact();
		}
		void removeAllElements()
		{
			mItems.removeAllElements();
			mHead = 0;
		}
	private:
		void reserveOne()
		{
			if(mItems.getSize() == mItems.getCapacity())
				mItems.ensureCapacity(mItems.getCapacity() ? mItems.getCapacity() * 2 : 40);
		}
		void compact()
		{
			Common::JVector<EnetCommand> rest(mItems.getCapacity(), 10);
			for(unsigned int i = mHead; i < mItems.getSize(); ++i)
				rest.addElement(std::move(mItems[i]));
			mItems = std::move(rest);
			mHead = 0;
		}

		Common::JVector<EnetCommand> mItems {40, 10};
		unsigned int mHead = 0;
	};
}
