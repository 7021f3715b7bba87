/*
 * Runs the positioned byte streams BMemoryIO, BMallocIO and BPositionIO against short contents and
 * exact results. BMemoryIO works over a caller's array, writable or const, BMallocIO over a buffer
 * that grows, and StringIO supplies just the positioned calls so that what BPositionIO builds on
 * them can be seen. The tests keep two paths apart: ReadAt and WriteAt take an offset and leave
 * the stream's position alone, Read and Write start at that position and move it. read_all
 * continues from wherever the position stands, so the calls before it decide what it returns.
 */
#include <DataIO.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace {

std::string read_all(BPositionIO& io)
{
	// Seven bytes at a time makes the loop run more than once on longer content: "constant"
	// arrives as 7 bytes, then 1, then 0. An error, being negative, ends the loop just as the end
	// does.
	std::string text;
	char buffer[7];
	ssize_t got;
	while ((got = io.Read(buffer, sizeof(buffer))) > 0)
		text.append(buffer, size_t(got));
	return text;
}

TEST(MemoryIO, ReadsWritesAndCutsWritesAtTheBufferEnd)
{
	char buffer[8];
	memset(buffer, '.', sizeof(buffer));
	BMemoryIO io(buffer, sizeof(buffer));

	EXPECT_EQ(io.Write("abc", 3), 3);
	EXPECT_EQ(io.Position(), 3);
	EXPECT_EQ(io.WriteAt(6, "xyz", 3), 2);  // only two bytes fit
	EXPECT_EQ(std::string(buffer, 8), "abc...xy");
	// At the very end nothing fits, which counts as zero bytes written and not as an error;
	// reading at offset 8 below behaves the same.
	EXPECT_EQ(io.WriteAt(8, "q", 1), 0);
	EXPECT_EQ(io.Position(), 3);  // WriteAt leaves the position alone

	char out[8];
	EXPECT_EQ(io.ReadAt(1, out, 4), 4);
	EXPECT_EQ(std::string(out, 4), "bc..");
	EXPECT_EQ(io.ReadAt(7, out, 4), 1);
	EXPECT_EQ(io.ReadAt(8, out, 4), 0);
	EXPECT_EQ(io.ReadAt(-1, out, 4), B_BAD_VALUE);
	// The position is still 3 from the first Write, so this gets bytes 3 to 7 and not the whole
	// buffer.
	EXPECT_EQ(read_all(io), "...xy");
	EXPECT_EQ(io.Position(), 8);
}

TEST(MemoryIO, SizeIsTheContentWithinTheBuffer)
{
	char buffer[16] = "0123456789";
	BMemoryIO io(buffer, sizeof(buffer));
	off_t size;
	ASSERT_EQ(io.GetSize(&size), B_OK);
	// The size starts as that of the whole buffer, 16, not of the ten digits in it.
	EXPECT_EQ(size, 16);
	EXPECT_EQ(io.SetSize(4), B_OK);
	EXPECT_EQ(read_all(io), "0123");
	EXPECT_EQ(io.SetSize(17), B_BAD_VALUE);
	EXPECT_EQ(io.SetSize(-1), B_BAD_VALUE);
	// Writing past the content makes it longer.
	EXPECT_EQ(io.WriteAt(6, "!", 1), 1);
	ASSERT_EQ(io.GetSize(&size), B_OK);
	EXPECT_EQ(size, 7);
}

TEST(MemoryIO, ReadOnlyRefusesWrites)
{
	const char text[] = "constant";
	// The cast to const void* picks the read-only constructor, and the length 8 leaves out the
	// terminating zero.
	BMemoryIO io(static_cast<const void*>(text), 8);
	EXPECT_EQ(io.Write("x", 1), B_NOT_ALLOWED);
	EXPECT_EQ(io.WriteAt(0, "x", 1), B_NOT_ALLOWED);
	EXPECT_EQ(io.SetSize(2), B_NOT_ALLOWED);
	EXPECT_EQ(io.Position(), 0);
	EXPECT_EQ(read_all(io), "constant");
}

struct SeekCase {
	off_t start;
	off_t offset;
	uint32 mode;
	off_t expected;  // the new position, or the error
};

class SeekTest : public testing::TestWithParam<SeekCase> {};

// Both memory streams seek alike: content of 10 bytes, the position set first to start.
TEST_P(SeekTest, MovesOrFailsAndStays)
{
	const SeekCase& c = GetParam();
	char buffer[10] = {};
	BMemoryIO memory(buffer, sizeof(buffer));
	BMallocIO grown;
	// Both streams need the same 10 bytes, since SEEK_END counts from there.
	ASSERT_EQ(grown.SetSize(10), B_OK);
	for (BPositionIO* io :
		{static_cast<BPositionIO*>(&memory), static_cast<BPositionIO*>(&grown)}) {
		ASSERT_EQ(io->Seek(c.start, SEEK_SET), c.start);
		EXPECT_EQ(io->Seek(c.offset, c.mode), c.expected);
		// A negative expected value is an error code, and then the position must still be start.
		EXPECT_EQ(io->Position(), c.expected >= 0 ? c.expected : c.start);
	}
}

// Seeking past the end is allowed (10 + 5 = 15), landing before 0 is not (2 - 3). 77 is no seek
// mode, and the last case would overflow off_t, as 2 is added to its largest value.
INSTANTIATE_TEST_SUITE_P(Modes, SeekTest,
	testing::Values(SeekCase{0, 4, SEEK_SET, 4}, SeekCase{3, 4, SEEK_CUR, 7},
		SeekCase{3, -3, SEEK_CUR, 0}, SeekCase{0, -2, SEEK_END, 8}, SeekCase{0, 5, SEEK_END, 15},
		SeekCase{2, -1, SEEK_SET, B_BAD_VALUE}, SeekCase{2, -3, SEEK_CUR, B_BAD_VALUE},
		SeekCase{2, -11, SEEK_END, B_BAD_VALUE}, SeekCase{2, 0, 77, B_BAD_VALUE},
		SeekCase{2, std::numeric_limits<off_t>::max(), SEEK_CUR, B_BAD_VALUE}));

TEST(MallocIO, GrowsAndFillsGapsWithZeros)
{
	BMallocIO io;
	io.SetBlockSize(3);
	EXPECT_EQ(io.BufferLength(), 0u);
	EXPECT_EQ(io.Write("hello", 5), 5);
	EXPECT_EQ(io.WriteAt(8, "!", 1), 1);
	ASSERT_EQ(io.BufferLength(), 9u);
	// Bytes 5 to 7 were not written and must be zero; memcmp is used because a string comparison
	// would stop at the first of them.
	EXPECT_EQ(memcmp(io.Buffer(), "hello\0\0\0!", 9), 0);
	EXPECT_EQ(io.Position(), 5);

	// A write after a seek past the end lands there.
	EXPECT_EQ(io.Seek(12, SEEK_SET), 12);
	EXPECT_EQ(io.Write("end", 3), 3);
	EXPECT_EQ(io.BufferLength(), 15u);
	EXPECT_EQ(std::string(static_cast<const char*>(io.Buffer()), 15),
		std::string("hello\0\0\0!\0\0\0end", 15));
	EXPECT_EQ(io.WriteAt(-1, "x", 1), B_BAD_VALUE);
}

TEST(MallocIO, SetSizeCutsAndZeroExtends)
{
	BMallocIO io;
	ASSERT_EQ(io.Write("abcdef", 6), 6);
	EXPECT_EQ(io.SetSize(2), B_OK);
	EXPECT_EQ(io.BufferLength(), 2u);
	EXPECT_EQ(io.SetSize(5), B_OK);
	// The old "cde" must not come back when the buffer is extended over it again.
	EXPECT_EQ(memcmp(io.Buffer(), "ab\0\0\0", 5), 0);
	off_t size;
	ASSERT_EQ(io.GetSize(&size), B_OK);
	EXPECT_EQ(size, 5);
	EXPECT_EQ(io.SetSize(-1), B_BAD_VALUE);
	io.Seek(0, SEEK_SET);
	EXPECT_EQ(read_all(io), std::string("ab\0\0\0", 5));
}

// A positioned stream that only implements the required calls, over a string.
class StringIO : public BPositionIO {
public:
	explicit StringIO(std::string text)
		: fText(std::move(text))
	{}

	ssize_t ReadAt(off_t position, void* buffer, size_t size) override
	{
		if (position >= off_t(fText.size()))
			return 0;
		// Near the end the read is cut short: 4 bytes asked for at 8 of 10 give 2.
		size_t done = std::min(size, fText.size() - size_t(position));
		memcpy(buffer, fText.data() + position, done);
		return ssize_t(done);
	}
	ssize_t WriteAt(off_t position, const void* buffer, size_t size) override
	{
		// Writing past the end first lengthens the string, and resize fills a gap with zeros.
		if (fText.size() < size_t(position) + size)
			fText.resize(size_t(position) + size);
		memcpy(fText.data() + position, buffer, size);
		return ssize_t(size);
	}
	off_t Seek(off_t position, uint32 mode) override
	{
		fPosition = mode == SEEK_END ? off_t(fText.size()) + position
			: mode == SEEK_CUR       ? fPosition + position
									 : position;
		return fPosition;
	}
	off_t Position() const override { return fPosition; }

	const std::string& Text() const { return fText; }

private:
	std::string fText;
	off_t fPosition = 0;
};

TEST(PositionIO, ReadWriteAndSizeGoThroughThePositionedCalls)
{
	StringIO io("0123456789");
	char out[4];
	ASSERT_EQ(io.Read(out, 4), 4);
	EXPECT_EQ(std::string(out, 4), "0123");
	EXPECT_EQ(io.Position(), 4);
	ASSERT_EQ(io.Write("ab", 2), 2);
	EXPECT_EQ(io.Text(), "0123ab6789");
	EXPECT_EQ(io.Position(), 6);

	off_t size = 0;
	ASSERT_EQ(io.GetSize(&size), B_OK);
	EXPECT_EQ(size, 10);
	EXPECT_EQ(io.Position(), 6);  // asking the size puts the position back
	// StringIO does not override SetSize, so this is the answer of the base class.
	EXPECT_EQ(io.SetSize(3), B_ERROR);
}

}  // namespace
