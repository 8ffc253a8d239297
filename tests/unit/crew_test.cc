#include "sections/crew.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "sections/toc_automaton.h"

using namespace digweave;

namespace {

// Arrays that zeroing shares clear, each share its own stretch: a share done twice or not at
// all shows as a stretch left unset.
struct Arrays {
    std::vector<std::uint16_t> nodes;
    std::vector<std::uint32_t> fail;
    StateZeroingWork work;

    Arrays(std::size_t states, std::size_t shares)
        : nodes(states, 0xFFFF),
          fail(states, 0xFFFFFFFF),
          work{nodes.data(), fail.data(), states, shares} {}

    std::size_t left() const {
        std::size_t count = 0;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            count += nodes[i] != 0 || fail[i] != 0 ? 1 : 0;
        }
        return count;
    }
};

}  // namespace

// Every share is done, by the members or by the thread that gave the order, however many
// members there are, and a crew takes order after order.
TEST(Crew, DoesEveryShareOfEachOrder) {
    struct Case {
        std::size_t members;
        std::size_t shares;
    };
    const Case cases[] = {{0, 5}, {1, 1}, {1, 7}, {3, 3}, {3, 40}, {8, 2}};
    for (const Case& c : cases) {
        Crew crew;
        ASSERT_EQ(start_crew(crew, c.members), c.members);
        EXPECT_EQ(crew_size(&crew), c.members);
        for (int round = 0; round < 20; ++round) {
            Arrays arrays(c.shares * 1000, c.shares);
            CrewOrder order;
            give_order(&crew, order, CrewTask::ZeroStates, &arrays.work, c.shares);
            finish_order(order);
            ASSERT_EQ(arrays.left(), 0U)
                << c.members << " members, " << c.shares << " shares, round " << round;
        }
        stop_crew(crew);
        EXPECT_EQ(crew_size(&crew), 0U);
    }
    // No crew at all: the calling thread does them.
    Arrays arrays(4000, 4);
    CrewOrder order;
    give_order(nullptr, order, CrewTask::ZeroStates, &arrays.work, 4);
    finish_order(order);
    EXPECT_EQ(arrays.left(), 0U);
}

// A scope left by an exception between giving an order and finishing it: no member is still
// at a share of it afterwards (the work is gone then), and the crew takes the next order.
TEST(Crew, AnOrderLeftByAnExceptionEndsWithItsScope) {
    Crew crew;
    start_crew(crew, 4);
    for (int round = 0; round < 50; ++round) {
        try {
            auto arrays = std::make_unique<Arrays>(64 * 4096, 64);
            CrewOrder order;
            give_order(&crew, order, CrewTask::ZeroStates, &arrays->work, 64);
            throw std::runtime_error("the caller's own share failed");
        } catch (const std::runtime_error&) {
        }
    }
    Arrays arrays(8000, 8);
    CrewOrder order;
    give_order(&crew, order, CrewTask::ZeroStates, &arrays.work, 8);
    finish_order(order);
    EXPECT_EQ(arrays.left(), 0U);
}
