// Filling a list view as a file panel does for a large folder, and extending its selection
// item by item. The list is not attached to a window: what is measured is the list's own
// bookkeeping, not drawing.
#include <ListView.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::unique_ptr<BStringItem>> make_items(int64_t count)
{
	std::vector<std::unique_ptr<BStringItem>> items;
	for (int64_t i = 0; i < count; i++)
		items.push_back(std::make_unique<BStringItem>(("file " + std::to_string(i)).c_str()));
	return items;
}

void FillList(benchmark::State& state)
{
	std::vector<std::unique_ptr<BStringItem>> items = make_items(state.range(0));
	for (auto _ : state) {
		BListView list(BRect(0, 0, 299, 399), "files", B_MULTIPLE_SELECTION_LIST);
		for (const auto& item : items)
			list.AddItem(item.get());
		benchmark::DoNotOptimize(list.CountItems());
		list.MakeEmpty();
	}
	state.SetItemsProcessed(state.iterations() * state.range(0));
	state.SetComplexityN(state.range(0));
}
BENCHMARK(FillList)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

void ExtendSelection(benchmark::State& state)
{
	std::vector<std::unique_ptr<BStringItem>> items = make_items(state.range(0));
	BListView list(BRect(0, 0, 299, 399), "files", B_MULTIPLE_SELECTION_LIST);
	for (const auto& item : items)
		list.AddItem(item.get());
	int32 next = 0;
	for (auto _ : state) {
		list.Select(next, true);
		next = (next + 7) % list.CountItems();
	}
	list.MakeEmpty();
	state.SetComplexityN(state.range(0));
}
BENCHMARK(ExtendSelection)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

}  // namespace
