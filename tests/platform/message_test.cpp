/*
 * Exercises BMessage through its own calls: typed fields, strings, refs, nested messages, removal,
 * copying, delivery details and printed text. A template takes the fixed-size types through one
 * sequence of adds, lookups and replacements by way of member pointers, and a table of failing
 * calls runs against one small message whose flattened size must not change. The other tests build
 * their own messages and share no mutable state, so their order does not matter. Out-parameters
 * are often preset to a value the call must overwrite, so that one left untouched shows up.
 */
#include <Entry.h>
#include <GraphicsDefs.h>
#include <Message.h>
#include <Messenger.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// The typed calls of one type: what Add and Replace take, what Find fills.
template <typename In, typename Out>
struct Accessors {
	// In and Out differ only where the call takes a more const type than it gives back, as with
	// pointers: const void* goes in, void* comes out.
	status_t (BMessage::*add)(const char*, In);
	// The signature picks the overload with an index; FindInt32, for one, can also be called
	// without it. A member pointer carries no default arguments, so the callers spell out every
	// index.
	status_t (BMessage::*find)(const char*, int32, Out*) const;
	status_t (BMessage::*replace)(const char*, int32, In);
	bool (BMessage::*has)(const char*, int32) const;
};

// Two items under one name, found back, one replaced; the wrong type and index refused.
template <typename In, typename Out>
void check_typed_calls(const char* label, type_code type, Accessors<In, Out> calls, Out first,
	Out second, Out third)
{
	// The checks below are shared by all the types, so a failure needs this label to tell which
	// type it came from.
	SCOPED_TRACE(label);
	BMessage message('TEST');
	ASSERT_EQ((message.*calls.add)("value", first), B_OK);
	ASSERT_EQ((message.*calls.add)("value", second), B_OK);

	// The count is of items, not fields: two adds under one name make one field with two items.
	type_code found;
	int32 count;
	ASSERT_EQ(message.GetInfo("value", &found, &count), B_OK);
	EXPECT_EQ(found, type);
	EXPECT_EQ(count, 2);

	Out out{};
	ASSERT_EQ((message.*calls.find)("value", 0, &out), B_OK);
	EXPECT_TRUE(out == first);
	ASSERT_EQ((message.*calls.find)("value", 1, &out), B_OK);
	EXPECT_TRUE(out == second);
	// A failed lookup leaves the value zero (NULL, the origin), not as it was.
	auto failed_find = [&](const BMessage& from, const char* name, int32 index) {
		// Presetting out to first proves that the failed call wrote the zero itself. This works
		// only while first differs from Out{}, so every caller must pass a first value that is not
		// the default: true for bool, a non-empty rectangle for BRect.
		out = first;
		status_t status = (from.*calls.find)(name, index, &out);
		EXPECT_TRUE(out == Out{}) << name << " " << index;
		return status;
	};
	// With two items the valid indices are 0 and 1, so 2 is the first one past the end. A negative
	// index gives the same error.
	EXPECT_EQ(failed_find(message, "value", 2), B_BAD_INDEX);
	EXPECT_EQ(failed_find(message, "value", -1), B_BAD_INDEX);
	EXPECT_EQ(failed_find(message, "missing", 0), B_NAME_NOT_FOUND);
	EXPECT_TRUE((message.*calls.has)("value", 1));
	EXPECT_FALSE((message.*calls.has)("value", 2));

	// A field of another type under the name: the typed calls refuse it.
	BMessage wrong;
	// One byte under an unrelated type code. The name exists and index 0 is valid, so the type is
	// the only thing left to refuse.
	ASSERT_EQ(wrong.AddData("value", 'WRNG', "x", 1), B_OK);
	EXPECT_EQ(failed_find(wrong, "value", 0), B_BAD_TYPE);
	EXPECT_EQ((wrong.*calls.add)("value", first), B_BAD_TYPE);
	EXPECT_EQ((wrong.*calls.replace)("value", 0, first), B_BAD_TYPE);
	EXPECT_FALSE((wrong.*calls.has)("value", 0));

	// Replacing item 1 must leave item 0 as it was, so both are read again. The third value has to
	// differ from the second, or a replacement that did nothing would pass.
	ASSERT_EQ((message.*calls.replace)("value", 1, third), B_OK);
	ASSERT_EQ((message.*calls.find)("value", 0, &out), B_OK);
	EXPECT_TRUE(out == first);
	ASSERT_EQ((message.*calls.find)("value", 1, &out), B_OK);
	EXPECT_TRUE(out == third);
	// Replace does not append: index 2, just past the end, is an error, and so is a name that is
	// not there.
	EXPECT_EQ((message.*calls.replace)("value", 2, third), B_BAD_INDEX);
	EXPECT_EQ((message.*calls.replace)("missing", 0, third), B_NAME_NOT_FOUND);
}

// The values lean towards the limits of their types, so that a call passing through a narrower
// type would lose something.
TEST(Message, EveryFixedSizeTypeAddsFindsAndReplaces)
{
	check_typed_calls<int8, int8>("int8", B_INT8_TYPE,
		{&BMessage::AddInt8, &BMessage::FindInt8, &BMessage::ReplaceInt8, &BMessage::HasInt8}, -5,
		7, 127);
	// -300 and 3000 do not fit in eight bits, and -32768 is the lowest int16.
	check_typed_calls<int16, int16>("int16", B_INT16_TYPE,
		{&BMessage::AddInt16, &BMessage::FindInt16, &BMessage::ReplaceInt16, &BMessage::HasInt16},
		-300, 3000, -32768);
	check_typed_calls<int32, int32>("int32", B_INT32_TYPE,
		{&BMessage::AddInt32, &BMessage::FindInt32, &BMessage::ReplaceInt32, &BMessage::HasInt32},
		-70000, 1 << 30, INT32_MIN);
	// 1 << 40 has only zeros in its lower 32 bits, so a cut to int32 would give 0. The cast to
	// int64 comes before the shift because a plain int could not hold the result.
	check_typed_calls<int64, int64>("int64", B_INT64_TYPE,
		{&BMessage::AddInt64, &BMessage::FindInt64, &BMessage::ReplaceInt64, &BMessage::HasInt64},
		-1, int64(1) << 40, INT64_MAX);
	// With only two values to choose from, first and third are both true and second is false, so
	// the replacement still changes item 1.
	check_typed_calls<bool, bool>("bool", B_BOOL_TYPE,
		{&BMessage::AddBool, &BMessage::FindBool, &BMessage::ReplaceBool, &BMessage::HasBool}, true,
		false, true);
	check_typed_calls<float, float>("float", B_FLOAT_TYPE,
		{&BMessage::AddFloat, &BMessage::FindFloat, &BMessage::ReplaceFloat, &BMessage::HasFloat},
		0.25f, -1e30f, 3.5f);
	// The comparison is exact. 0.1 and 1.0 / 3 change when rounded to float, and -2e300 is beyond
	// the range of float.
	check_typed_calls<double, double>("double", B_DOUBLE_TYPE,
		{&BMessage::AddDouble, &BMessage::FindDouble, &BMessage::ReplaceDouble,
			&BMessage::HasDouble},
		0.1, -2e300, 1.0 / 3);
	// The second rectangle is a default BRect, which shows that a default value can be stored as
	// an item like any other.
	check_typed_calls<BRect, BRect>("rect", B_RECT_TYPE,
		{&BMessage::AddRect, &BMessage::FindRect, &BMessage::ReplaceRect, &BMessage::HasRect},
		BRect(10, 20, 300, 200), BRect(), BRect(-1.5f, 0, 1.5f, 2));
	check_typed_calls<BPoint, BPoint>("point", B_POINT_TYPE,
		{&BMessage::AddPoint, &BMessage::FindPoint, &BMessage::ReplacePoint, &BMessage::HasPoint},
		BPoint(1, 2), BPoint(-3.25f, 4), BPoint(0, 0));
	// Only the addresses of these locals are used. They are distinct and not NULL, as the checks
	// for first, second and third need.
	int a = 0, b = 0, c = 0;
	check_typed_calls<const void*, void*>("pointer", B_POINTER_TYPE,
		{&BMessage::AddPointer, &BMessage::FindPointer, &BMessage::ReplacePointer,
			&BMessage::HasPointer},
		&a, &b, &c);
	// No looper exists here: the tokens are plain numbers that must come back unchanged. The last
	// value is a messenger without a target, which can be stored too.
	check_typed_calls<BMessenger, BMessenger>("messenger", B_MESSENGER_TYPE,
		{&BMessage::AddMessenger, &BMessage::FindMessenger, &BMessage::ReplaceMessenger,
			&BMessage::HasMessenger},
		BMessenger::FromTokens(3, 5, false), BMessenger::FromTokens(3, -1, true), BMessenger());
}

TEST(Message, StringsKeepTheirTextWhenNeighboursChangeLength)
{
	BMessage message;
	// The items take 6, 1 and 11 bytes with their NULs. The replacements make the first 25 bytes
	// long and the last 2, so the empty string between them sits next to both a growing and a
	// shrinking item.
	ASSERT_EQ(message.AddString("s", "first"), B_OK);
	ASSERT_EQ(message.AddString("s", ""), B_OK);
	ASSERT_EQ(message.AddString("s", "third item"), B_OK);
	ASSERT_EQ(message.ReplaceString("s", 0, "a much longer first item"), B_OK);
	ASSERT_EQ(message.ReplaceString("s", 2, "3"), B_OK);

	const char* text;
	ASSERT_EQ(message.FindString("s", 0, &text), B_OK);
	EXPECT_STREQ(text, "a much longer first item");
	ASSERT_EQ(message.FindString("s", 1, &text), B_OK);
	EXPECT_STREQ(text, "");
	// The form without an index reads item 0.
	ASSERT_EQ(message.FindString("s", &text), B_OK);
	EXPECT_STREQ(text, "a much longer first item");
	const void* data;
	ssize_t size;
	ASSERT_EQ(message.FindData("s", B_STRING_TYPE, 2, &data, &size), B_OK);
	EXPECT_EQ(size, 2);  // the text and its NUL
	EXPECT_STREQ(static_cast<const char*>(data), "3");

	// Starts as true so that the false expected below can only come from GetInfo.
	bool fixedSize = true;
	type_code type;
	ASSERT_EQ(message.GetInfo("s", &type, &fixedSize), B_OK);
	EXPECT_FALSE(fixedSize);
	EXPECT_EQ(message.AddString("s", nullptr), B_BAD_VALUE);

	// A failed FindString must set the pointer to NULL. The preset text would otherwise still be
	// there and look like a result.
	text = "before";
	EXPECT_EQ(message.FindString("s", 3, &text), B_BAD_INDEX);
	EXPECT_EQ(text, nullptr);
	text = "before";
	EXPECT_EQ(message.FindString("none", &text), B_NAME_NOT_FOUND);
	EXPECT_EQ(text, nullptr);
}

TEST(Message, RefsKeepDeviceDirectoryAndName)
{
	BMessage message;
	// The directory number needs more than 32 bits, so a narrower field would not bring it back.
	entry_ref named(7, 1234567890123LL, "colours.tintmark");
	entry_ref unnamed(1, 2, nullptr);
	ASSERT_EQ(message.AddRef("refs", &named), B_OK);
	ASSERT_EQ(message.AddRef("refs", &unnamed), B_OK);
	EXPECT_EQ(message.AddRef("refs", nullptr), B_BAD_VALUE);

	entry_ref found;
	ASSERT_EQ(message.FindRef("refs", &found), B_OK);
	EXPECT_EQ(found, named);
	EXPECT_STREQ(found.name, "colours.tintmark");
	// found still holds the name from the lookup before. A ref without a name must clear it to
	// NULL, not leave the old text or turn it into an empty string.
	ASSERT_EQ(message.FindRef("refs", 1, &found), B_OK);
	EXPECT_EQ(found.device, 1u);
	EXPECT_EQ(found.directory, 2u);
	EXPECT_EQ(found.name, nullptr);

	entry_ref other(9, 9, "x");
	ASSERT_EQ(message.ReplaceRef("refs", 1, &other), B_OK);
	ASSERT_EQ(message.FindRef("refs", 1, &found), B_OK);
	EXPECT_EQ(found, other);
	EXPECT_TRUE(message.HasRef("refs", 1));
	EXPECT_FALSE(message.HasRef("refs", 2));
}

TEST(Message, NestedMessagesAreCopiesTakenWhenAdded)
{
	BMessage inner('innr');
	inner.AddString("name", "inner");
	BMessage deepest('deep');
	deepest.AddInt32("level", 2);
	// The child goes in before inner is added to outer, so the copy that outer takes has to
	// include a message two levels down.
	inner.AddMessage("child", &deepest);

	BMessage outer('outr');
	ASSERT_EQ(outer.AddMessage("msg", &inner), B_OK);
	// Changes inner after outer has taken its copy. The copy must still hold one "name" item,
	// which the count below checks.
	inner.AddString("name", "added later");
	ASSERT_EQ(outer.AddMessage("msg", &deepest), B_OK);

	BMessage found;
	ASSERT_EQ(outer.FindMessage("msg", &found), B_OK);
	EXPECT_EQ(found.what, uint32('innr'));
	int32 count;
	type_code type;
	ASSERT_EQ(found.GetInfo("name", &type, &count), B_OK);
	EXPECT_EQ(count, 1);
	BMessage child;
	ASSERT_EQ(found.FindMessage("child", &child), B_OK);
	int32 level = 0;
	EXPECT_EQ(child.FindInt32("level", &level), B_OK);
	EXPECT_EQ(level, 2);

	// child is itself a copy taken out of outer, so this puts 'deep' in the place of 'innr' at
	// index 0.
	ASSERT_EQ(outer.ReplaceMessage("msg", 0, &child), B_OK);
	ASSERT_EQ(outer.FindMessage("msg", 0, &found), B_OK);
	EXPECT_EQ(found.what, uint32('deep'));
	EXPECT_EQ(outer.FindMessage("msg", 2, &found), B_BAD_INDEX);
	EXPECT_EQ(outer.AddMessage("msg", nullptr), B_BAD_VALUE);
}

// One failing call and the status it must give. The label becomes part of the test's name, so it
// has to be unique in the table and made of letters, digits and underscores only.
struct ErrorCase {
	const char* label;
	std::function<status_t(BMessage&)> call;
	status_t expected;
};

// Adds nothing to the base: the message is built anew in the test body, so no case sees what
// another one did.
class MessageErrors : public testing::TestWithParam<ErrorCase> {};

// Each call on a message with int32 "a" (two items) and string "s" fails and changes nothing.
TEST_P(MessageErrors, FailAndLeaveTheMessageAlone)
{
	BMessage message('ERRS');
	message.AddInt32("a", 1);
	message.AddInt32("a", 2);
	message.AddString("s", "text");
	// Size and field count are compared after the call. An item half added, or a field created
	// before the item was refused, would change at least one of them.
	ssize_t before = message.FlattenedSize();

	EXPECT_EQ(GetParam().call(message), GetParam().expected);
	EXPECT_EQ(message.FlattenedSize(), before);
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 2);
}

// 256 characters, one more than the longest name accepted; a test further down adds one of 255.
const std::string kLongName(256, 'n');
// Four bytes long. The colour case passes a size of 3, so the data is real and only the size is
// wrong.
const rgb_color kColor = {1, 2, 3, 4};

// Each case breaks one rule and keeps the others, so the expected status points to that rule. "a"
// has items 0 and 1, "s" has item 0, and "b" and "d" do not exist. The cases adding to "d" would
// create a new field if they were accepted.
INSTANTIATE_TEST_SUITE_P(Calls, MessageErrors,
	testing::Values(ErrorCase{"AddOtherType", [](BMessage& m) { return m.AddString("a", "x"); },
						B_BAD_TYPE},
		ErrorCase{"FindOtherType",
			[](BMessage& m) {
				// Left unset because only the status is returned; the value after a failed lookup
				// is checked by other tests.
				const char* s;
				return m.FindString("a", &s);
			},
			B_BAD_TYPE},
		ErrorCase{"FindMissing",
			[](BMessage& m) {
				int32 v;
				return m.FindInt32("b", &v);
			},
			B_NAME_NOT_FOUND},
		ErrorCase{"FindBadIndex",
			[](BMessage& m) {
				int32 v;
				return m.FindInt32("a", 2, &v);
			},
			B_BAD_INDEX},
		ErrorCase{"FindAnyTypeBadIndex",
			[](BMessage& m) {
				// B_ANY_TYPE matches the int32 field, so the type check passes and the index is
				// what fails.
				const void* d;
				ssize_t n;
				return m.FindData("a", B_ANY_TYPE, 5, &d, &n);
			},
			B_BAD_INDEX},
		ErrorCase{"AddFixedItemOfOtherSize",
			[](BMessage& m) { return m.AddData("a", B_INT32_TYPE, "12345678", 8); }, B_BAD_VALUE},
		ErrorCase{"AddNullName", [](BMessage& m) { return m.AddInt32(nullptr, 1); }, B_BAD_VALUE},
		ErrorCase{"AddEmptyName", [](BMessage& m) { return m.AddInt32("", 1); }, B_BAD_VALUE},
		ErrorCase{"AddNameTooLong", [](BMessage& m) { return m.AddInt32(kLongName.c_str(), 1); },
			B_BAD_VALUE},
		ErrorCase{"AddNoBytes", [](BMessage& m) { return m.AddData("d", B_RAW_TYPE, "", 0); },
			B_BAD_VALUE},
		ErrorCase{"AddNullData", [](BMessage& m) { return m.AddData("d", B_RAW_TYPE, nullptr, 4); },
			B_BAD_VALUE},
		ErrorCase{"AddAnyType", [](BMessage& m) { return m.AddData("d", B_ANY_TYPE, "x", 1); },
			B_BAD_VALUE},
		ErrorCase{"AddStringWithoutNul",
			[](BMessage& m) { return m.AddData("d", B_STRING_TYPE, "abc", 3, false); },
			B_BAD_VALUE},
		ErrorCase{"AddRectOfWrongSize",
			[](BMessage& m) { return m.AddData("d", B_RECT_TYPE, "12345678", 8); }, B_BAD_VALUE},
		ErrorCase{"AddColourOfWrongSize",
			[](BMessage& m) { return m.AddData("d", B_RGB_COLOR_TYPE, &kColor, 3); }, B_BAD_VALUE},
		ErrorCase{"AddMessageThatIsNot",
			[](BMessage& m) {
				// 20 characters and the NUL make 21 bytes. The item is added as one of variable
				// size, so it is the content that is refused: the bytes do not form a flattened
				// message.
				return m.AddData("d", B_MESSAGE_TYPE, "not a message at all", 21, false);
			},
			B_BAD_VALUE},
		ErrorCase{"RemoveMissing", [](BMessage& m) { return m.RemoveData("b"); }, B_NAME_NOT_FOUND},
		ErrorCase{"RemoveBadIndex", [](BMessage& m) { return m.RemoveData("a", 2); }, B_BAD_INDEX},
		ErrorCase{"RemoveNameMissing", [](BMessage& m) { return m.RemoveName("b"); },
			B_NAME_NOT_FOUND},
		ErrorCase{"ReplaceMissing", [](BMessage& m) { return m.ReplaceInt32("b", 1); },
			B_NAME_NOT_FOUND},
		ErrorCase{"ReplaceOtherType", [](BMessage& m) { return m.ReplaceString("a", "x"); },
			B_BAD_TYPE},
		ErrorCase{"ReplaceBadIndex", [](BMessage& m) { return m.ReplaceInt32("a", 2, 1); },
			B_BAD_INDEX},
		ErrorCase{"ReplaceFixedWithOtherSize",
			[](BMessage& m) { return m.ReplaceData("a", B_INT32_TYPE, 0, "12", 2); }, B_BAD_VALUE},
		ErrorCase{"ReplaceStringWithoutNul",
			[](BMessage& m) { return m.ReplaceData("s", B_STRING_TYPE, 0, "ab", 2); },
			B_BAD_VALUE}),
	[](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.label); });

TEST(Message, LongestNameIsAccepted)
{
	BMessage message;
	// 255 is the limit itself and 256 is refused in the table above, so the two tests fix the
	// boundary from both sides.
	std::string name(255, 'n');
	ASSERT_EQ(message.AddInt32(name.c_str(), 5), B_OK);
	EXPECT_TRUE(message.HasInt32(name.c_str()));
}

// Asks for index 0, 1, 2 and so on until GetInfo fails. The index counts only the fields of the
// given type: for B_INT32_TYPE, index 1 can be the third field of the message. Each name is copied
// into a string, so the result stays valid when the message changes later.
std::vector<std::string> names_in_order(const BMessage& message, type_code type)
{
	std::vector<std::string> names;
	char* name;
	for (int32 i = 0; message.GetInfo(type, i, &name, nullptr) == B_OK; i++)
		names.push_back(name);
	return names;
}

TEST(Message, FieldsKeepTheOrderTheyWereAddedIn)
{
	BMessage message;
	message.AddInt32("zeta", 1);
	message.AddString("alpha", "a");
	message.AddInt32("mid", 2);
	message.AddInt32("zeta", 3);  // a second item does not move the field
	message.AddRect("frame", BRect(0, 0, 1, 1));

	using Names = std::vector<std::string>;
	EXPECT_EQ(names_in_order(message, B_ANY_TYPE), (Names{"zeta", "alpha", "mid", "frame"}));
	EXPECT_EQ(names_in_order(message, B_INT32_TYPE), (Names{"zeta", "mid"}));
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 4);
	EXPECT_EQ(message.CountNames(B_INT32_TYPE), 2);
	EXPECT_EQ(message.CountNames(B_POINT_TYPE), 0);

	char* name;
	type_code type;
	int32 count;
	// The count is 2 because the later add to "zeta" joined the existing field, which stayed in
	// first place.
	ASSERT_EQ(message.GetInfo(B_ANY_TYPE, 0, &name, &type, &count), B_OK);
	EXPECT_EQ(type, uint32(B_INT32_TYPE));
	EXPECT_EQ(count, 2);
	// Two different errors: with int32 fields present, index 2 is past the last of them, while a
	// type that no field has gives B_BAD_TYPE even for index 0.
	EXPECT_EQ(message.GetInfo(B_INT32_TYPE, 2, &name, &type), B_BAD_INDEX);
	EXPECT_EQ(message.GetInfo(B_POINT_TYPE, 0, &name, &type), B_BAD_TYPE);
	EXPECT_EQ(message.GetInfo("nothing", &type), B_NAME_NOT_FOUND);

	ASSERT_EQ(message.RemoveName("alpha"), B_OK);
	// The fields after the removed one move up and keep their order among themselves.
	EXPECT_EQ(names_in_order(message, B_ANY_TYPE), (Names{"zeta", "mid", "frame"}));
}

TEST(Message, RemovingItemsShiftsTheRestAndTheLastTakesTheField)
{
	BMessage message;
	for (const char* text : {"zero", "one", "two"})
		message.AddString("list", text);
	message.AddInt32("n", 1);

	// Takes out "one", so "two" moves from index 2 to 1 and index 2 no longer exists.
	ASSERT_EQ(message.RemoveData("list", 1), B_OK);
	const char* text;
	ASSERT_EQ(message.FindString("list", 1, &text), B_OK);
	EXPECT_STREQ(text, "two");
	EXPECT_EQ(message.FindString("list", 2, &text), B_BAD_INDEX);

	// Without an index, item 0 is removed: first "zero", then "two". The second call empties the
	// field, and its name must go with it, leaving only "n".
	ASSERT_EQ(message.RemoveData("list"), B_OK);
	ASSERT_EQ(message.RemoveData("list"), B_OK);
	type_code type;
	EXPECT_EQ(message.GetInfo("list", &type), B_NAME_NOT_FOUND);
	EXPECT_EQ(message.CountNames(B_ANY_TYPE), 1);

	EXPECT_FALSE(message.IsEmpty());
	// what is not a field: MakeEmpty removes the fields and leaves it alone.
	message.what = 'KEEP';
	EXPECT_EQ(message.MakeEmpty(), B_OK);
	EXPECT_TRUE(message.IsEmpty());
	EXPECT_EQ(message.what, uint32('KEEP'));
}

TEST(Message, CopiesAreDeepAndCarryTheDelivery)
{
	BMessage original('ORIG');
	original.AddInt32("n", 1);
	// Delivery() gives access to the record itself, so the test can set what a real drop or reply
	// would have filled in.
	original.Delivery().dropped = true;
	original.Delivery().drop_point = BPoint(5, 6);
	original.Delivery().is_reply = true;

	BMessage copy(original);
	// Changes an existing item and adds a field in the copy. If the two messages shared their
	// data, one or the other would show in the original.
	copy.ReplaceInt32("n", 2);
	copy.AddString("extra", "x");
	int32 n;
	ASSERT_EQ(original.FindInt32("n", &n), B_OK);
	EXPECT_EQ(n, 1);
	EXPECT_FALSE(original.HasString("extra"));
	EXPECT_EQ(copy.what, uint32('ORIG'));
	EXPECT_TRUE(copy.WasDropped());
	EXPECT_EQ(copy.DropPoint(), BPoint(5, 6));
	EXPECT_TRUE(copy.IsReply());

	BMessage assigned('OTHR');
	// Assignment replaces the content and does not merge it, so this field must be gone
	// afterwards.
	assigned.AddBool("gone", true);
	assigned = copy;
	EXPECT_FALSE(assigned.HasBool("gone"));
	ASSERT_EQ(assigned.FindInt32("n", &n), B_OK);
	EXPECT_EQ(n, 2);
	EXPECT_TRUE(assigned.WasDropped());

	// Assigning an empty message must reset the delivery record too, or the target would still
	// claim to have been dropped.
	assigned = BMessage();
	EXPECT_TRUE(assigned.IsEmpty());
	EXPECT_FALSE(assigned.WasDropped());
}

TEST(Message, DeliveryInformationIsReadBack)
{
	BMessage message;
	EXPECT_FALSE(message.WasDropped());
	EXPECT_FALSE(message.IsSourceWaiting());
	EXPECT_FALSE(message.IsReply());
	EXPECT_EQ(message.ReturnAddress(), BMessenger());

	message.Delivery().dropped = true;
	message.Delivery().drop_point = BPoint(100, 50);
	message.Delivery().drop_offset = BPoint(3, 4);
	message.Delivery().source_waiting = true;
	message.Delivery().reply_to = BMessenger::FromTokens(8, 9, false);
	EXPECT_TRUE(message.WasDropped());
	// The offset comes back through the optional pointer, the drop point as the return value.
	BPoint offset;
	EXPECT_EQ(message.DropPoint(&offset), BPoint(100, 50));
	EXPECT_EQ(offset, BPoint(3, 4));
	EXPECT_TRUE(message.IsSourceWaiting());
	EXPECT_EQ(message.ReturnAddress(), BMessenger::FromTokens(8, 9, false));
}

TEST(Message, ReplyWithoutAReturnAddressFails)
{
	BMessage message('ASKS');
	EXPECT_EQ(message.SendReply('ANSR'), B_BAD_REPLY);
	// There is no return address here either, yet the status is B_BAD_VALUE: the missing reply
	// message is reported ahead of it.
	EXPECT_EQ(message.SendReply(nullptr), B_BAD_VALUE);
}

// PrintToStream writes to stdout, so the text is caught there. Googletest allows one capture at a
// time, so nothing between the two calls may start another or return early.
std::string printed(const BMessage& message)
{
	testing::internal::CaptureStdout();
	message.PrintToStream();
	return testing::internal::GetCapturedStdout();
}

TEST(Message, PrintsEveryTypeInAStableForm)
{
	BMessage nested('nest');
	nested.AddInt16("depth", -2);

	BMessage message('SAVE');
	message.AddRect("win_frame", BRect(10, 20, 300, 200.5f));
	rgb_color tab = {255, 203, 0, 255};
	message.AddData("ActiveTabColor", B_RGB_COLOR_TYPE, &tab, sizeof(tab));
	message.AddString("types", "application/octet-stream");
	// The quotes and the newline must be printed as escapes, or the entry would break over two
	// lines. The size counts the raw bytes: 9 characters and the NUL make 10.
	message.AddString("types", "say \"hi\"\n");
	message.AddInt8("i8", -1);
	message.AddInt32("i32", 1396790853);
	message.AddInt64("i64", -2);
	message.AddBool("flag", true);
	message.AddFloat("ratio", 0.25f);
	message.AddDouble("third", 0.1);
	message.AddPoint("where", BPoint(-1, 2.5f));
	// A fixed number in place of a real address, which would differ from run to run. It is printed
	// and not followed.
	message.AddPointer("ptr", reinterpret_cast<void*>(0x1234));
	message.AddMessenger("target", BMessenger::FromTokens(4, 7, false));
	entry_ref ref(3, 99, "file");
	message.AddRef("refs", &ref);
	message.AddMessage("sub", &nested);
	// The length is passed because the data ends in a zero byte that belongs to it: the dump must
	// show all three bytes.
	message.AddData("blob", B_RAW_TYPE, "\x01\xab\x00", 3, false);
	// This type code has no printable characters, so it is printed as a hex number without quotes,
	// and the data as plain hex bytes.
	message.AddData("code", 0x00000001, "z", 1);

	// The text is compared whole, so any change of spacing, order or number format fails here.
	// Further items of a field get their own line with size and index, and a nested message is
	// indented below its entry.
	EXPECT_EQ(printed(message),
		"BMessage: what = 'SAVE' (0x53415645, or 1396790853)\n"
		"    entry win_frame, type='RECT', c=1, size=16, data[0]: "
		"BRect(l:10.0, t:20.0, r:300.0, b:200.5)\n"
		"    entry ActiveTabColor, type='RGBC', c=1, size=4, data[0]: "
		"rgb_color(r:255, g:203, b:0, a:255)\n"
		"    entry types, type='CSTR', c=2, size=25, data[0]: \"application/octet-stream\"\n"
		"        size=10, data[1]: \"say \\\"hi\\\"\\n\"\n"
		"    entry i8, type='BYTE', c=1, size=1, data[0]: -1 (0xff)\n"
		"    entry i32, type='LONG', c=1, size=4, data[0]: 1396790853 (0x53415645)\n"
		"    entry i64, type='LLNG', c=1, size=8, data[0]: -2 (0xfffffffffffffffe)\n"
		"    entry flag, type='BOOL', c=1, size=1, data[0]: true\n"
		"    entry ratio, type='FLOT', c=1, size=4, data[0]: 0.25\n"
		"    entry third, type='DBLE', c=1, size=8, data[0]: 0.1\n"
		"    entry where, type='BPNT', c=1, size=8, data[0]: BPoint(x:-1.0, y:2.5)\n"
		"    entry ptr, type='PNTR', c=1, size=8, data[0]: 0x1234\n"
		"    entry target, type='MSNG', c=1, size=12, data[0]: "
		"BMessenger(looper:4, handler:7, preferred:false)\n"
		"    entry refs, type='RREF', c=1, size=21, data[0]: "
		"entry_ref(device:3, directory:99, name:\"file\")\n"
		"    entry sub, type='MSGG', c=1, size=35, data[0]:\n"
		"        BMessage: what = 'nest' (0x6e657374, or 1852142452)\n"
		"            entry depth, type='SHRT', c=1, size=2, data[0]: -2 (0xfffe)\n"
		"    entry blob, type='RAWT', c=1, size=3, data[0]: 01 ab 00\n"
		"    entry code, type=0x00000001, c=1, size=1, data[0]: 7a\n");

	// A what of 0 has no characters to show, so only the numbers are printed.
	EXPECT_EQ(printed(BMessage()), "BMessage: what = 0x0 (or 0)\n");
}

}  // namespace
