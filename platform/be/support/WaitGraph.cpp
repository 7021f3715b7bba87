#include "WaitGraph.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace BPrivate {

class WaitGraph {
public:
	// Registers wait and, when it closes a cycle, gives up the waits for room in it: wait
	// itself without further ado, others through their giveUp, called here after the lock.
	static void Begin(ThreadWait* wait)
	{
		std::vector<std::function<void()>> giveUps;
		{
			Graph& graph = Get();
			std::lock_guard<std::mutex> guard(graph.mutex);
			graph.waits[wait->fThread] = wait;
			std::vector<ThreadWait*> cycle;
			if (!FindCycle(graph, wait, &cycle))
				return;
			if (wait->fGiveUp) {
				wait->fGivenUp = true;
				return;
			}
			for (ThreadWait* other : cycle) {
				if (other->fGiveUp && !other->fGivenUp.exchange(true))
					giveUps.push_back(other->fGiveUp);
			}
		}
		for (const std::function<void()>& giveUp : giveUps)
			giveUp();
	}

	static void End(ThreadWait* wait)
	{
		Graph& graph = Get();
		std::lock_guard<std::mutex> guard(graph.mutex);
		graph.waits.erase(wait->fThread);
	}

private:
	struct Graph {
		std::mutex mutex;
		std::unordered_map<thread_id, ThreadWait*> waits;
	};

	static Graph& Get()
	{
		static Graph* graph = new Graph;  // outlives every thread at exit
		return *graph;
	}

	// The waits from wait round to its own thread, if the chain comes back there.
	static bool FindCycle(Graph& graph, ThreadWait* wait, std::vector<ThreadWait*>* cycle)
	{
		cycle->push_back(wait);
		thread_id next = wait->fHolder.load();
		// A cycle that does not pass through wait was closed by a wait that could not give
		// up; it is not followed round more than once.
		for (size_t steps = 0; next >= 0 && steps <= graph.waits.size(); steps++) {
			if (next == wait->fThread)
				return true;
			auto found = graph.waits.find(next);
			if (found == graph.waits.end())
				return false;
			cycle->push_back(found->second);
			next = found->second->fHolder.load();
		}
		return false;
	}
};

ThreadWait::ThreadWait(const std::atomic<thread_id>& holder, std::function<void()> giveUp)
	: fHolder(holder),
	  fGiveUp(std::move(giveUp)),
	  fThread(find_thread(NULL))
{
	WaitGraph::Begin(this);
}

ThreadWait::~ThreadWait()
{
	WaitGraph::End(this);
}

}  // namespace BPrivate
