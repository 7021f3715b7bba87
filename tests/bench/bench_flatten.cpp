// Flattening and reading back the settings file's message, in memory and through a stream.
#include <DataIO.h>
#include <GraphicsDefs.h>
#include <Message.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Each benchmark builds the same message, one rectangle and six colours, before its timed loop.
// The writing ones flatten it on each pass, either into a buffer sized once or into a new stream;
// the reading ones flatten it once and rebuild a new BMessage from those bytes on each pass.
// DoNotOptimize uses each call's result so that the compiler keeps it.
BMessage settings_message()
{
	BMessage message(0);
	message.AddRect("win_frame", BRect(386.5f, 278.5f, 636.5f, 488.5f));
	// Names and colours are paired by index, so both arrays must keep the same order and hold the
	// six entries that the loop reads.
	const char* names[] = {"ActiveTabColor", "ActiveTitleColor", "ActiveBorderColor",
		"InactiveTitleColor", "InactiveBorderColor", "FrameColor"};
	const rgb_color colors[] = {{255, 203, 0, 255}, {0, 0, 0, 255}, {216, 216, 216, 255},
		{128, 128, 128, 255}, {235, 235, 235, 255}, {152, 152, 152, 255}};
	for (int i = 0; i < 6; i++)
		message.AddData(names[i], B_RGB_COLOR_TYPE, &colors[i], sizeof(rgb_color));
	return message;
}

void FlattenToBuffer(benchmark::State& state)
{
	BMessage message = settings_message();
	// The message does not change in the loop, so one size, taken here, fits every pass and no
	// allocation of the buffer is timed.
	std::vector<char> buffer(static_cast<size_t>(message.FlattenedSize()));
	for (auto _ : state) {
		benchmark::DoNotOptimize(message.Flatten(buffer.data(), ssize_t(buffer.size())));
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
}
BENCHMARK(FlattenToBuffer);

void FlattenToStream(benchmark::State& state)
{
	BMessage message = settings_message();
	for (auto _ : state) {
		// A new stream on each pass starts empty, so its own allocation and growth count in the
		// time.
		BMallocIO stream;
		benchmark::DoNotOptimize(message.Flatten(&stream));
	}
}
BENCHMARK(FlattenToStream);

void UnflattenFromBuffer(benchmark::State& state)
{
	BMessage original = settings_message();
	std::vector<char> bytes(static_cast<size_t>(original.FlattenedSize()));
	original.Flatten(bytes.data(), ssize_t(bytes.size()));
	for (auto _ : state) {
		BMessage message;
		benchmark::DoNotOptimize(message.Unflatten(bytes.data(), ssize_t(bytes.size())));
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(UnflattenFromBuffer);

void UnflattenFromStream(benchmark::State& state)
{
	BMessage original = settings_message();
	std::vector<char> bytes(static_cast<size_t>(original.FlattenedSize()));
	original.Flatten(bytes.data(), ssize_t(bytes.size()));
	for (auto _ : state) {
		// The cast picks the read-only constructor. The stream is made anew because reading moves
		// its position, and each pass must start at the first byte.
		BMemoryIO stream(static_cast<const void*>(bytes.data()), bytes.size());
		BMessage message;
		benchmark::DoNotOptimize(message.Unflatten(&stream));
	}
}
BENCHMARK(UnflattenFromStream);

// What reading the settings costs as the program does it: read, then look up every field.
void UnflattenAndFindAll(benchmark::State& state)
{
	BMessage original = settings_message();
	std::vector<char> bytes(static_cast<size_t>(original.FlattenedSize()));
	original.Flatten(bytes.data(), ssize_t(bytes.size()));
	// These must match the names in settings_message, or the loop would time failed lookups.
	const char* names[] = {"ActiveTabColor", "ActiveTitleColor", "ActiveBorderColor",
		"InactiveTitleColor", "InactiveBorderColor", "FrameColor"};
	for (auto _ : state) {
		BMessage message;
		message.Unflatten(bytes.data(), ssize_t(bytes.size()));
		BRect frame;
		benchmark::DoNotOptimize(message.FindRect("win_frame", &frame));
		for (const char* name : names) {
			const void* data;
			ssize_t size;
			benchmark::DoNotOptimize(message.FindData(name, B_RGB_COLOR_TYPE, &data, &size));
		}
	}
}
BENCHMARK(UnflattenAndFindAll);

}  // namespace
