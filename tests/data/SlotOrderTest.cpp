// The agent is built separately and calls through the tables of virtual
// operations by position. These tests call by position too, the way a
// separately compiled caller does, so that a reordered declaration fails.
#include "data/RegCommandParam.h"
#include "data/RegPropertyList.h"
#include "tests/support/RecordingAgent.h"

#include <gtest/gtest.h>

namespace {

// Takes a function from an object's table by position. The object must be polymorphic with its
// table pointer first, since the first word is read as the table's address. Fn has to match the
// real signature, with the object as an explicit first argument, because the cast checks nothing.
template <class Fn>
Fn Slot(const void* object, int slot)
{
    void* const* table = *static_cast<void* const* const*>(object);
    return reinterpret_cast<Fn>(table[slot]);
}

}  // namespace

TEST(SlotOrder, AgentInterface)
{
    CRecordingAgent agent;
    // Three applications and five devices: the different sizes make the two count slots tell
    // themselves apart, and they keep the indexes used below in range.
    agent.applications.resize(3);
    agent.devices.resize(5);
    // The table under test is the interface's, so the calls go through a pointer of that type.
    IRavIrezo* p = &agent;
    using NoArgs = LONG (*)(IRavIrezo*);
    using WithList = LONG (*)(IRavIrezo*, CRegPropertyList*);
    using WithIndex = LONG (*)(IRavIrezo*, CRegPropertyList*, LONG);
    using WithParam = LONG (*)(IRavIrezo*, CRegCommandParam*);
    using WithId = LONG (*)(IRavIrezo*, const std::u16string&, CRegPropertyList*);

    CRegPropertyList list;
    CRegCommandParam param(u"a");
    const std::u16string id = u"SN1";
    // Most results are ignored here, because the agent records the name of each operation reached
    // and that list is checked at the end.
    Slot<WithParam>(p, 3)(p, &param);
    Slot<NoArgs>(p, 4)(p);
    Slot<NoArgs>(p, 5)(p);
    Slot<WithList>(p, 6)(p, &list);
    Slot<WithList>(p, 7)(p, &list);
    Slot<NoArgs>(p, 8)(p);
    Slot<NoArgs>(p, 9)(p);
    EXPECT_EQ(Slot<NoArgs>(p, 10)(p), 3);
    Slot<NoArgs>(p, 11)(p);
    Slot<NoArgs>(p, 12)(p);
    Slot<WithIndex>(p, 13)(p, &list, 0);
    Slot<WithIndex>(p, 14)(p, &list, 1);
    Slot<NoArgs>(p, 15)(p);
    Slot<NoArgs>(p, 16)(p);
    EXPECT_EQ(Slot<NoArgs>(p, 17)(p), 5);
    // The id is a reference in the function type too. Declaring it by value would pass it in
    // another way than the operation expects.
    Slot<WithId>(p, 18)(p, id, &list);
    Slot<NoArgs>(p, 19)(p);
    Slot<WithIndex>(p, 20)(p, &list, 2);
    // Index 4 is the last of the five devices.
    Slot<WithIndex>(p, 21)(p, &list, 4);

    // The names must come in slot order, from 3 to 21. If two declarations changed places, their
    // two names would change places here.
    EXPECT_EQ(agent.CallNames(),
              (std::vector<std::string>{"ProcessCommand", "SaveCustomer", "LoadCustomer", "GetCustomer", "SetCustomer",
                                        "SaveApplications", "LoadApplications", "GetApplicationCount", "Reserved11",
                                        "Reserved12", "GetApplication", "SetApplication", "SaveDevices", "LoadDevices",
                                        "GetDeviceCount", "AddDevice", "Reserved19", "GetDevice", "SetDevice"}));
}

// Slots 0 and 1 hold the two forms of the destructor on this ABI.
TEST(SlotOrder, PropertyRecordAndList)
{
    CRegProperty record(u"phone", u"1");
    using SetText = void (*)(CRegProperty*, const char16_t*);
    using GetString = const std::u16string& (*)(const CRegProperty*);
    // Sets the value through slot 6 and the name through slot 4. The two texts differ, so swapped
    // setters or getters would show in the reads below.
    Slot<SetText>(&record, 6)(&record, u"2");
    Slot<SetText>(&record, 4)(&record, u"fax");
    EXPECT_EQ(Slot<GetString>(&record, 2)(&record), u"fax");
    EXPECT_EQ(Slot<GetString>(&record, 3)(&record), u"2");

    CRegPropertyList list;
    using Entries = UINT (*)(const CRegPropertyList*);
    using At = CRegProperty* (*)(const CRegPropertyList*, UINT);
    using Insert = void (*)(CRegPropertyList*, CRegProperty*);
    using FindText = CRegProperty* (*)(const CRegPropertyList*, const char16_t*);
    using ClearValues = UINT (*)(CRegPropertyList*);
    // The list only points at the record on the stack, and it is destroyed first because it was
    // declared later.
    Slot<Insert>(&list, 5)(&list, &record);
    EXPECT_EQ(Slot<Entries>(&list, 2)(&list), 1u);
    EXPECT_EQ(Slot<At>(&list, 3)(&list, 0), &record);
    // The name is fax by now, and the lookup ignores case.
    EXPECT_EQ(Slot<FindText>(&list, 7)(&list, u"FAX"), &record);
    // Slot 12 reports one record cleared, and the empty value read next shows that it reached this
    // record.
    EXPECT_EQ(Slot<ClearValues>(&list, 12)(&list), 1u);
    EXPECT_EQ(record.GetValue(), u"");
}

TEST(SlotOrder, CommandParamMembersAndOperations)
{
    CRegCommandParam param(u"application");
    using AddValue = void (*)(CRegCommandParam*, const char16_t*);
    Slot<AddValue>(&param, 2)(&param, u"ID=Monitor");
    // Stops the test if slot 2 added nothing, since the next line reads the first value.
    ASSERT_EQ(param.m_values.entries(), 1u);
    EXPECT_EQ(*param.m_values[0], u"ID=Monitor");
    // Members follow the table pointer: the value vector first, then the name.
    EXPECT_LT(reinterpret_cast<const char*>(&param.m_values), reinterpret_cast<const char*>(&param.m_strName));
}
