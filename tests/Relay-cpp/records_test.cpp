// operation and event records.
#include <gtest/gtest.h>

#include "EventData.h"
#include "OperationRequest.h"
#include "OperationResponse.h"
#include "TestSupport.h"

using namespace RelayKit::Common;
using namespace RelayKit::Relay;

// Builds operation requests, operation responses and events directly, with no connection, and
// checks what they hold and how they print. Parameters go in as boxed Objects in a Dictionary and
// come back by key, then are unboxed as their exact type or compared as Objects. The toString
// flags add detail step by step: first the parameters, then their value types, with the debug
// message ahead of both for a response.
TEST(OperationRequest, CopiesItsParameters)
{
	Dictionary<nByte, Object> parameters;
	parameters.put(1, ValueObject<int>(5));
	OperationRequest* request = new OperationRequest(253, parameters);
	parameters.put(1, ValueObject<int>(6));
	EXPECT_EQ(request->getOperationCode(), 253);
	// The later put of 6 reached only the caller's dictionary, so the request still holds the 5 it
	// was built with.
	EXPECT_EQ(*ValueObject<int>(request->getParameters().getValue(1)).getDataAddress(), 5);
	delete request;
	EXPECT_EQ(ValueObject<int>(parameters.getValue(1)).getDataCopy(), 6); // untouched by the request's death
}

TEST(OperationRequest, Text)
{
	const OperationRequest empty(252, Dictionary<nByte, Object>());
	EXPECT_EQ(empty.toString(), L"OperationRequest - operationCode: 252");
	// Asking for parameters prints the braces even when there are none.
	EXPECT_EQ(empty.toString(true), L"OperationRequest - operationCode: 252 {}");
	Dictionary<nByte, Object> parameters;
	parameters.put(1, ValueObject<int>(5));
	parameters.put(2, ValueObject<JString>(JString(L"x")));
	const OperationRequest request(230, parameters);
	EXPECT_EQ(request.toString(true), L"OperationRequest - operationCode: 230 {1=5, 2=\"x\"}");
	EXPECT_EQ(request.toString(true, true), L"OperationRequest - operationCode: 230 {1=(int)5, 2=(JString)\"x\"}");
}

TEST(OperationResponse, ParametersAndText)
{
	OperationResponse response(230, -2);
	// The first flag asks for the debug message; while none is set, no parentheses are printed.
	EXPECT_EQ(response.toString(true), L"OperationResponse - operationCode: 230, returnCode: -2");
	EXPECT_EQ(response.toString(true, true), L"OperationResponse - operationCode: 230, returnCode: -2 {}");
	// A missing key gives an Object of type '*' rather than a failure.
	EXPECT_EQ(response.getParameterByKey(9).getType(), '*');
	response.addParameter(9, ValueObject<bool>(true));
	response.addParameter(3, ValueObject<short>(1));
	// Putting key 9 again replaces its value but keeps its place, so the size is 2 and the text
	// below lists 9 before 3.
	response.addParameter(9, ValueObject<bool>(false));
	EXPECT_EQ(response.getParameters().getSize(), 2u);
	EXPECT_TRUE(response.getParameterByKey(9) == ValueObject<bool>(false));
	// The bytes C3 A9 are UTF-8 for the single character U+00E9, so the narrow text must be
	// decoded on its way in.
	response.setDebugMessage("caf\xC3\xA9");
	EXPECT_EQ(response.getDebugMessage(), JString(L"caf\u00E9"));
	EXPECT_EQ(response.toString(true, true, true), JString(L"OperationResponse - operationCode: 230, returnCode: -2 (caf\u00E9) {9=(bool)false, 3=(short)1}"));
	EXPECT_EQ(response.toString(false, false), L"OperationResponse - operationCode: 230, returnCode: -2");
	EXPECT_EQ(response.getOperationCode(), 230);
	EXPECT_EQ(response.getReturnCode(), -2);
}

TEST(EventData, ParametersAndText)
{
	Dictionary<nByte, Object> parameters;
	parameters.put(245, ValueObject<long long>(7));
	const EventData event(64, parameters);
	EXPECT_EQ(event.getCode(), 64);
	EXPECT_TRUE(event.getParameterByKey(245) == ValueObject<long long>(7));
	EXPECT_EQ(event.getParameterByKey(1).getType(), '*');
	EXPECT_EQ(event.toString(), L"EventData - code: 64");
	EXPECT_EQ(event.toString(true, true), L"EventData - code: 64 {245=(longlong)7}");
	const EventData copy(event);
	EXPECT_TRUE(copy.getParameters() == event.getParameters());
}
