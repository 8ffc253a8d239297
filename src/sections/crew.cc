/*
 * Spreads the numbered shares of an order over the crew's threads and the thread that gave it.
 * give_order publishes the order under the mutex, members and finish_order take share numbers from
 * one counter, and finish_order returns once every share is done. The mutex is released while a
 * share runs. An order must stay in place until finish_order or its destructor has run.
 */
#include "sections/crew.h"

#include <system_error>

namespace digweave {

namespace {

// `work` must point at the struct that the task's case casts to; nothing checks it.
void do_share(CrewTask task, void* work, std::size_t share) {
    switch (task) {
        case CrewTask::ScanRanges:
            scan_range_share(*static_cast<RangeScanWork*>(work), share);
            return;
        case CrewTask::ZeroStates:
            zero_states_share(*static_cast<StateZeroingWork*>(work), share);
            return;
        case CrewTask::LinkStates:
            link_states_share(*static_cast<LinkingWork*>(work), share);
            return;
        case CrewTask::LookUpHeadings:
            look_up_headings_share(*static_cast<HeadingLookupWork*>(work), share);
            return;
        case CrewTask::WriteChunks:
            write_chunks_share(*static_cast<BodyWork*>(work), share);
            return;
    }
}

// Does shares of the order while any is left; the lock is held between them.
void do_shares(Crew& crew, CrewOrder& order, std::unique_lock<std::mutex>& lock) {
    while (order.taken < order.shares) {
        // Counted as taken before the lock is released, so no two threads get the same share.
        std::size_t share = order.taken++;
        lock.unlock();
        do_share(order.task, order.work, share);
        lock.lock();
        ++order.done;
        // Equal counts mean that no share is running just now, not that all are done: at 3 taken
        // and 3 done of 8, waiters wake and test their own conditions again.
        if (order.done == order.taken) {
            crew.finished.notify_all();
        }
    }
}

void run_member(Crew& crew) {
    std::uint64_t seen = 0;
    for (;;) {
        // The atomics only end the spin early; the test under the mutex below decides.
        for (int i = 0; i < WAIT_SPINS && crew.orders_now.load(std::memory_order_acquire) == seen &&
                        !crew.closing_now.load(std::memory_order_acquire);
             ++i) {
            pause_a_moment();
        }
        std::unique_lock<std::mutex> lock(crew.mutex);
        while (!crew.closing && crew.orders == seen) {
            crew.ordered.wait(lock);
        }
        if (crew.closing) {
            return;
        }
        seen = crew.orders;
        // An order finished before this member woke is no longer current.
        if (crew.current != nullptr) {
            do_shares(crew, *crew.current, lock);
        }
    }
}

}  // namespace

CrewOrder::~CrewOrder() {
    if (crew == nullptr) {
        return;
    }
    std::unique_lock<std::mutex> lock(crew->mutex);
    // With 3 of 8 taken, shares 3 to 7 can no longer start, and only the first 3 are waited for.
    shares = taken;
    while (done < taken) {
        crew->finished.wait(lock);
    }
    crew->current = nullptr;
}

Crew::~Crew() {
    stop_crew(*this);
}

std::size_t start_crew(Crew& crew, std::size_t count) {
    try {
        for (std::size_t i = 0; i < count; ++i) {
            crew.members.emplace_back(run_member, std::ref(crew));
        }
    } catch (const std::system_error&) {
        // The members that did start will do; with none, each pass runs on the calling thread.
    }
    return crew.members.size();
}

void stop_crew(Crew& crew) {
    {
        // Set under the mutex, so that a member between its test and its wait cannot miss the
        // wake-up.
        std::lock_guard<std::mutex> lock(crew.mutex);
        crew.closing = true;
        crew.closing_now.store(true, std::memory_order_release);
    }
    crew.ordered.notify_all();
    for (std::thread& member : crew.members) {
        member.join();
    }
    crew.members.clear();
}

void give_order(Crew* crew, CrewOrder& order, CrewTask task, void* work, std::size_t shares) {
    order.task = task;
    order.work = work;
    order.shares = shares;
    order.taken = 0;
    order.done = 0;
    // `order.crew` stays null here, which makes finish_order do the shares itself.
    if (crew_size(crew) == 0 || shares == 0) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(crew->mutex);
        order.crew = crew;
        crew->current = &order;
        ++crew->orders;
        crew->orders_now.store(crew->orders, std::memory_order_release);
    }
    crew->ordered.notify_all();
}

void finish_order(CrewOrder& order) {
    if (order.crew == nullptr) {
        while (order.taken < order.shares) {
            do_share(order.task, order.work, order.taken++);
            ++order.done;
        }
        return;
    }
    Crew& crew = *order.crew;
    std::unique_lock<std::mutex> lock(crew.mutex);
    do_shares(crew, order, lock);
    while (order.done < order.shares) {
        crew.finished.wait(lock);
    }
    // A member that wakes late then finds no order, rather than one whose storage may be gone.
    crew.current = nullptr;
    order.crew = nullptr;
}

}  // namespace digweave
