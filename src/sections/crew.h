// Threads started once for a run, before any pass faults its memory in, and given each
// threaded pass's shares in turn: here a thread started while others fault pages in can
// take milliseconds to start, and a run with a table of contents has five such passes.
//
//   calling thread   give_order(task, work, n) ... its own share ... finish_order
//   members          take share 0, 1, ... n-1 of the order; wait for the next one
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace digweave {

// What an order asks of the members: a share of one of the threaded passes.
enum class CrewTask { ScanRanges, ZeroStates, LinkStates, LookUpHeadings, WriteChunks };

// The work of each task, defined where its pass is.
struct RangeScanWork;
struct StateZeroingWork;
struct LinkingWork;
struct HeadingLookupWork;
struct BodyWork;

struct Crew;

// An order: shares 0 to `shares` - 1 of `task` over `work`, each done once, by a member or
// by the thread that gave it. However that thread's scope ends, no member is at one of its
// shares afterwards: shares not yet taken are withdrawn, the others waited for.
struct CrewOrder {
    Crew* crew = nullptr;  // none: finish_order does every share
    CrewTask task = CrewTask::ScanRanges;
    void* work = nullptr;
    std::size_t shares = 0;
    std::size_t taken = 0;  // these two under the crew's mutex
    std::size_t done = 0;

    CrewOrder() = default;
    CrewOrder(const CrewOrder&) = delete;
    CrewOrder& operator=(const CrewOrder&) = delete;
    ~CrewOrder();
};

struct Crew {
    std::vector<std::thread> members;
    std::mutex mutex;
    std::condition_variable ordered;   // a new order, or closing
    std::condition_variable finished;  // no share of the order running
    CrewOrder* current = nullptr;
    std::uint64_t orders = 0;                  // given so far
    std::atomic<std::uint64_t> orders_now{0};  // the same, for a member waiting a moment
    bool closing = false;
    std::atomic<bool> closing_now{false};

    Crew() = default;
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;
    ~Crew();
};

// How long a thread that waits for others looks before it sleeps: pauses of some 30
// nanoseconds on an AMD EPYC, about half a millisecond. Waking a sleeping thread costs the
// waker more than that, and on a shared virtual machine the woken one often starts late.
constexpr int WAIT_SPINS = 16000;

// Tells the processor that this is a wait loop.
inline void pause_a_moment() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Starts up to `count` members; returns how many did (threads may be refused).
std::size_t start_crew(Crew& crew, std::size_t count);

// The members finish their shares and end; the crew has none afterwards.
void stop_crew(Crew& crew);

// Members of a crew that may be absent.
inline std::size_t crew_size(const Crew* crew) {
    return crew == nullptr ? 0 : crew->members.size();
}

// Gives the order to the crew's members, if there is a crew: one order at a time, finished
// by the thread that gave it.
void give_order(Crew* crew, CrewOrder& order, CrewTask task, void* work, std::size_t shares);

// Does on the calling thread every share no member has taken yet, then waits for the others.
void finish_order(CrewOrder& order);

// The shares, one call each, defined with their passes.
void scan_range_share(RangeScanWork& work, std::size_t share);
void zero_states_share(StateZeroingWork& work, std::size_t share);
void link_states_share(LinkingWork& work, std::size_t share);
void look_up_headings_share(HeadingLookupWork& work, std::size_t share);
void write_chunks_share(BodyWork& work, std::size_t share);

}  // namespace digweave
