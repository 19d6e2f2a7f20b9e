// custom types through the registry.
#include <gtest/gtest.h>

#include "CustomType.h"
#include "Dictionary.h"
#include "Serializer.h"
#include "TestSupport.h"

using namespace RelayKit::Common;
using RelayKitTest::hex;
using RelayKitTest::toHex;

namespace
{
	// Two 16-bit coordinates, serialised as 4 bytes.
	class Point : public CustomType<Point, 'P'>
	{
	public:
		using ToString::toString;
		Point(short x = 0, short y = 0) : x(x), y(y) {}
		// The cast is unchecked, so the caller has to pass another Point.
		bool compare(const CustomTypeBase& other) const override
		{
			const Point& p = static_cast<const Point&>(other);
			return p.x == x && p.y == y;
		}
		// Uses assignment, so the target must already be a constructed Point.
		void duplicate(CustomTypeBase* target) const override { *static_cast<Point*>(target) = *this; }
		// Accepts exactly four bytes, high byte first. Returning false makes the reader reject the
		// message.
		bool deserialize(const nByte* data, short length) override
		{
			if(length != 4)
				return false;
			// The cast to short restores the sign: FF FF becomes 65535 as an int and then -1.
			x = static_cast<short>(data[0] << 8 | data[1]);
			y = static_cast<short>(data[2] << 8 | data[3]);
			return true;
		}
		// A null buffer is allowed and asks for the size alone: nothing is written and 4 is
		// returned.
		short serialize(nByte* buffer) const override
		{
			if(buffer)
			{
				buffer[0] = static_cast<nByte>(x >> 8);
				buffer[1] = static_cast<nByte>(x);
				buffer[2] = static_cast<nByte>(y >> 8);
				buffer[3] = static_cast<nByte>(y);
			}
			return 4;
		}
		JString& toString(JString& out, bool) const override
		{
			return out += JString(L"<") + x + L"," + y + L">";
		}
		short x, y;
	};

	// Ties the registration to a scope. The registry is shared between tests, so leaving 'P'
	// registered would break the checks that expect it to be unknown.
	struct Registered
	{
		Registered() { EXPECT_TRUE(Point::registerType()); }
		~Registered() { Point::unregisterType(); }
	};
}

TEST(CustomType, RegistryAndScalars)
{
	EXPECT_EQ(CustomTypeBase::getFactory('P'), nullptr);
	Registered registered;
	ASSERT_NE(CustomTypeBase::getFactory('P'), nullptr);
	EXPECT_TRUE(Point::registerType()); // again: same factory
	const ValueObject<Point> p(Point(1, -1));
	EXPECT_EQ(p.getType(), 'c');
	EXPECT_EQ(p.getCustomType(), 'P');
	EXPECT_EQ(p.toString(true), L"(Point)<1,-1>");
	Serializer s;
	ASSERT_TRUE(s.push(p));
	// 63 is 'c' for a custom value, 50 is 'P', 00 04 is the payload length, then x = 1 and y = -1
	// follow with two bytes each.
	EXPECT_EQ(toHex(s.getData(), static_cast<std::size_t>(s.getSize())), "63 50 00 04 00 01 FF FF");
	DeSerializer d(s.getData(), s.getSize());
	Object back;
	ASSERT_TRUE(d.pop(back));
	EXPECT_TRUE(back == p);
	// Checks the negative coordinate on its own, since the comparison above relies on Point's own
	// compare.
	EXPECT_EQ(ValueObject<Point>(back).getDataCopy().y, -1);
	Object copy(back);
	EXPECT_TRUE(copy == p);
}

TEST(CustomType, ArraysAndDictionaries)
{
	Registered registered;
	const Point points[] = {Point(1, 2), Point(3, 4)};
	const ValueObject<Point*> array(points, 2);
	Serializer s;
	ASSERT_TRUE(s.push(array));
	// 79 marks an array and 00 02 is its count. The element type 63 50 appears once, while the
	// length 00 04 is repeated before the four bytes of each point.
	EXPECT_EQ(toHex(s.getData(), static_cast<std::size_t>(s.getSize())), "79 00 02 63 50 00 04 00 01 00 02 00 04 00 03 00 04");
	DeSerializer d(s.getData(), s.getSize());
	Object back;
	ASSERT_TRUE(d.pop(back));
	EXPECT_TRUE(back == array);
	EXPECT_EQ(back.toString(), L"[<1,2>, <3,4>]");
	// The same values nested as dictionary entries, one array and one scalar, have to survive a
	// round trip too.
	Dictionary<nByte, Object> params;
	params.put(1, array);
	params.put(2, ValueObject<Point>(Point(5, 6)));
	Serializer t;
	ASSERT_TRUE(t.push(ValueObject<Dictionary<nByte, Object>>(params)));
	DeSerializer e(t.getData(), t.getSize());
	ASSERT_TRUE(e.pop(back));
	EXPECT_TRUE((back == ValueObject<Dictionary<nByte, Object>>(params)));
	// an empty custom array names no type on the wire: refused
	EXPECT_FALSE(s.push(ValueObject<Point*>(points, 0)));
}

TEST(CustomType, UnregisteredTypesAreLoggedAndEmpty)
{
	RelayKitTest::LogCapture log(DebugLevel::ERRORS);
	const Point p(1, 1);
	// Without a registered factory the object cannot take over the point, so it becomes null. The
	// 80 in the log line is 'P' in decimal.
	const Object value(&p, TypeCode::CUSTOM, 'P', true);
	EXPECT_EQ(value.getType(), '*');
	EXPECT_EQ(log.count("Custom type 80 is not registered!"), 1);
	// a rejected byte count fails the message
	Registered registered;
	// The header announces three bytes, which Point::deserialize refuses, so pop returns false and
	// the reader is marked as failed.
	const auto bytes = hex("63 50 00 03 00 01 02");
	DeSerializer d(bytes.data(), static_cast<int>(bytes.size()));
	Object out;
	EXPECT_FALSE(d.pop(out));
	EXPECT_TRUE(d.hasFailed());
}
