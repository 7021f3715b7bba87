// Feeds arbitrary bytes to BMessage::Unflatten, from a buffer and from a stream. Both must
// agree; a failure must leave the message empty; whatever reads must write back to bytes
// that read the same, and every item of it must be found, printed, and read as its type
// or refused, nested messages as they are looked up.
#include <DataIO.h>
#include <Entry.h>
#include <Message.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

void check(bool condition, const char* what)
{
	if (!condition) {
		fprintf(stderr, "fuzz_unflatten: %s\n", what);
		abort();
	}
}

// How far down nested messages are followed; each level is read only when looked up.
constexpr int kMaxVisitedDepth = 64;

// Items may have any size: a typed lookup either gives a value of its type's form or
// refuses with B_BAD_DATA, a nested message included. A name used twice is looked up as its
// first field.
void visit_items(const BMessage& message, int depth)
{
	char* name;
	type_code type;
	int32 count;
	std::set<std::string> seen;
	for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++) {
		if (!seen.insert(name).second)
			continue;
		for (int32 index = 0; index < count; index++) {
			const void* data;
			ssize_t size;
			check(message.FindData(name, type, index, &data, &size) == B_OK,
				"an item is not found");
			if (type == B_MESSAGE_TYPE) {
				BMessage nested;
				status_t status = message.FindMessage(name, index, &nested);
				check(status == B_OK || (status == B_BAD_DATA && nested.IsEmpty()),
					"a nested message lookup fails oddly");
				if (status == B_OK && depth < kMaxVisitedDepth)
					visit_items(nested, depth + 1);
			} else if (type == B_REF_TYPE) {
				entry_ref ref;
				status_t status = message.FindRef(name, index, &ref);
				check(status == B_OK || status == B_BAD_DATA, "a ref lookup fails oddly");
			} else if (type == B_STRING_TYPE) {
				const char* text;
				status_t status = message.FindString(name, index, &text);
				check(status == B_OK || (status == B_BAD_DATA && text == nullptr),
					"a string lookup fails oddly");
				check(status != B_OK || strlen(text) < size_t(size), "a string runs past its item");
			} else if (type == B_RECT_TYPE) {
				BRect rect;
				status_t status = message.FindRect(name, index, &rect);
				check((status == B_OK) == (size == ssize_t(sizeof(BRect))), "a rect is misjudged");
			}
		}
	}
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	// PrintToStream is exercised, not read.
	check(freopen("/dev/null", "w", stdout) != nullptr, "cannot silence standard output");
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	BMessage message('old!');
	message.AddInt32("old", 1);
	status_t status = message.Unflatten(reinterpret_cast<const char*>(data), ssize_t(size));

	BMemoryIO stream(static_cast<const void*>(data), size);
	BMessage fromStream;
	status_t streamStatus = fromStream.Unflatten(&stream);
	// A stream holds at most 1 MiB; a buffer is bounded by its size field alone.
	if (size <= (1u << 20))
		check((status == B_OK) == (streamStatus == B_OK), "buffer and stream disagree");

	if (status != B_OK) {
		check(message.IsEmpty() && message.what == 0, "a failed read left something behind");
		return 0;
	}
	std::vector<char> bytes(static_cast<size_t>(message.FlattenedSize()));
	check(bytes.size() <= size + size_t(message.CountNames(B_ANY_TYPE)) * 6,
		"the message grew beyond its input");
	check(message.Flatten(bytes.data(), ssize_t(bytes.size())) == B_OK, "cannot flatten");
	BMessage again;
	check(again.Unflatten(bytes.data(), ssize_t(bytes.size())) == B_OK, "cannot read back");
	std::vector<char> twice(static_cast<size_t>(again.FlattenedSize()));
	check(again.Flatten(twice.data(), ssize_t(twice.size())) == B_OK && twice == bytes,
		"reading back changed the message");
	visit_items(message, 0);
	message.PrintToStream();
	return 0;
}
