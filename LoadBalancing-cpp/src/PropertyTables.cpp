// Realtime kit, load-balancing client: property table reductions.
#include "PropertyTables.h"

#include "KeyObject.h"

namespace RelayKit::LoadBalancing::Internal::PropertyTables
{
	using Common::Hashtable;

	// Filters property tables by key type or by null value and looks up single byte keys. Each
	// filter fills a new table in index order and leaves its input unchanged.
	Hashtable customPart(const Hashtable& table)
	{
		Hashtable out;
		for(unsigned int i = 0; i < table.getSize(); ++i)
			if(table.getKeyAt(i).getType() == Common::TypeCode::STRING)
				out.put(table.getKeyAt(i), table.getValueAt(i));
		return out;
	}

	Hashtable withoutNulls(const Hashtable& table)
	{
		Hashtable out;
		for(unsigned int i = 0; i < table.getSize(); ++i)
			if(table.getValueAt(i).getType() != Common::TypeCode::EG_NULL)
				out.put(table.getKeyAt(i), table.getValueAt(i));
		return out;
	}

	Hashtable reduced(const Hashtable& table)
	{
		// Unsuitable for a table still to be merged into a cache: its nulls, which mark deletions,
		// would be lost before they took effect.
		return withoutNulls(customPart(table));
	}

	const Common::Object* byteKey(const Hashtable& table, Common::nByte key)
	{
		return table.getValue(Common::KeyObject<Common::nByte>(key));
	}
}
