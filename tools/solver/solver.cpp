/*
 * Finds the fewest swipes that win a board by breadth-first search, and counts how many distinct
 * swipe sequences do it. The node list is both the queue and the store: new states go on the end,
 * so it stays sorted by depth, and parent indexes let the winning path be read back. A hash table
 * of packed states recognises repeats by the same index as their node. With a step limit, a second
 * table keyed without steps prunes arrivals that cannot improve on earlier ones.
 */
#include "tools/solver/solver.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace Oozeway::Tools::Solver {

namespace {

constexpr std::uint32_t NO_PARENT = UINT32_MAX;

struct Node {
    State state;
    // Number of shortest swipe sequences that reach this state, held at the count cap.
    std::uint64_t count;
    // Index of the node that reached this state first; later paths of equal length add to the
    // count but leave it alone.
    std::uint32_t parent;
    std::uint16_t depth;
    std::uint16_t steps;
    std::uint8_t slime;
    Direction direction;
    bool goal;
};

// The shifts fold high bits into low ones, which matters because the table keeps only the low bits
// of the hash.
std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

// Open addressing over indexes into a vector of keys it owns.
class KeyTable {
public:
    // Marks a free slot and also serves as the not-found answer, so it can never be a key's index.
    static constexpr std::uint32_t EMPTY = UINT32_MAX;

    KeyTable() : slots(1024, EMPTY) {}

    /// The index of the key, or EMPTY.
    std::uint32_t Find(const PackedState& key) const {
        // Linear probing; the mask replaces a modulo only while the slot count is a power of two.
        // The loop ends because at least half the slots are always free.
        for (std::size_t slot = Slot(key);; slot = (slot + 1) & (slots.size() - 1)) {
            const std::uint32_t index = slots[slot];
            if (index == EMPTY || keys[index] == key) {
                return index;
            }
        }
    }

    /// Adds a key that is not in the table and returns its index (the number of keys before it).
    std::uint32_t Insert(const PackedState& key) {
        // Keeps the table at most half full: with 1024 slots, the 513th key doubles it first.
        if ((keys.size() + 1) * 2 > slots.size()) {
            Grow();
        }
        keys.push_back(key);
        Place(static_cast<std::uint32_t>(keys.size() - 1));
        return static_cast<std::uint32_t>(keys.size() - 1);
    }

private:
    std::size_t Slot(const PackedState& key) const {
        // One half is mixed before the xor, so keys with equal halves do not all cancel to zero.
        return Mix(key.low ^ Mix(key.high)) & (slots.size() - 1);
    }
    void Place(std::uint32_t index) {
        std::size_t slot = Slot(keys[index]);
        while (slots[slot] != EMPTY) {
            slot = (slot + 1) & (slots.size() - 1);
        }
        slots[slot] = index;
    }
    void Grow() {
        std::vector<std::uint32_t> old(slots.size() * 2, EMPTY);
        // Swapped first because Place takes its mask from the new size. Keys stay where they are,
        // so indexes handed out earlier remain valid.
        old.swap(slots);
        for (std::uint32_t index : old) {
            if (index != EMPTY) {
                Place(index);
            }
        }
    }

    std::vector<PackedState> keys;
    std::vector<std::uint32_t> slots;
};

// With a step limit the same field can be reached with different step counts, and each is its own state.
// One reached at a later depth with no fewer steps than an earlier one can never be on an optimal solution
// (the earlier one finishes the same way in fewer moves and no more steps), so it is dropped.
struct Arrivals {
    std::uint16_t lastDepth = 0;
    std::uint16_t fewestAtLastDepth = UINT16_MAX;
    std::uint16_t fewestBefore = UINT16_MAX;

    /// Whether an arrival at `depth` (never below an earlier one) with `steps` is worth keeping.
    bool Keep(std::uint16_t depth, std::uint16_t steps) {
        if (depth > lastDepth) {
            fewestBefore = std::min(fewestBefore, fewestAtLastDepth);
            lastDepth = depth;
            fewestAtLastDepth = UINT16_MAX;
        }
        // Compares only with shallower arrivals, so equally deep ones all stay and their solutions
        // are counted. After 10 steps at depth 3, an arrival at depth 5 needs 9 or fewer.
        if (steps >= fewestBefore) {
            return false;
        }
        fewestAtLastDepth = std::min(fewestAtLastDepth, steps);
        return true;
    }
};

} // namespace

SearchResult Search(const Board& board, const SearchOptions& options) {
    SearchResult result;
    const bool withStars = options.starsNeeded > 0;
    const std::int32_t limit = board.StepLimit();
    std::vector<Node> nodes;
    nodes.reserve(4096);
    KeyTable visited;
    KeyTable fields;
    std::vector<Arrivals> arrivals;

    const State initial = board.InitialState();
    // Node 0 matches key 0 in the visited table; every later push needs its matching insert. The
    // start itself is not tested for a win.
    nodes.push_back({initial, 1, NO_PARENT, 0, 0, 0, Direction::Up, false});
    visited.Insert(board.Pack(initial, withStars, 0));
    if (limit > 0) {
        fields.Insert(board.Pack(initial, withStars, 0));
        // Zero steps at depth 0 means any later return to the starting field is dropped.
        arrivals.emplace_back().Keep(0, 0);
    }

    std::int32_t goalDepth = -1;
    const auto slimeCount = static_cast<std::int32_t>(board.Slimes().size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // By now every node one level above the goal has been expanded, so all shortest wins are
        // counted.
        if (goalDepth >= 0 && nodes[i].depth >= goalDepth) {
            break;
        }
        // Checked between expansions, so the last one may overshoot the budget. A goal already
        // found is still reported.
        if (nodes.size() >= options.maxStates) {
            result.gaveUp = true;
            break;
        }
        // Copied, since pushing nodes below may reallocate the vector.
        const State state = nodes[i].state;
        const std::uint16_t depth = nodes[i].depth;
        const std::int32_t steps = nodes[i].steps;
        const std::uint64_t count = nodes[i].count;
        for (std::int32_t slime = 0; slime < slimeCount; ++slime) {
            if (board.Released(state, slime)) {
                continue;
            }
            for (Direction direction : DIRECTIONS) {
                const MoveOutcome outcome = board.Apply(state, slime, direction);
                if (!outcome.Playable(state)) {
                    continue;
                }
                const std::int32_t newSteps = steps + outcome.steps;
                const bool won = board.Won(outcome.after);
                // With a limit of 10, a win on step 10 counts, while a move that reaches 10
                // without winning is dropped.
                if (limit > 0 && (newSteps > limit || (!won && newSteps >= limit))) {
                    continue;
                }
                const bool goal = won && board.StarsCollected(outcome.after) >= options.starsNeeded;
                // A win short of stars is not stored, so no path continues through it.
                if (won && !goal) {
                    continue;
                }
                const PackedState key = board.Pack(outcome.after, withStars, limit > 0 ? newSteps : 0);
                const std::uint32_t found = visited.Find(key);
                if (found == KeyTable::EMPTY) {
                    const auto newDepth = static_cast<std::uint16_t>(depth + 1);
                    const auto stepsTaken = static_cast<std::uint16_t>(std::min(newSteps, 65535));
                    if (limit > 0) {
                        const PackedState field = board.Pack(outcome.after, withStars, 0);
                        std::uint32_t at = fields.Find(field);
                        if (at == KeyTable::EMPTY) {
                            at = fields.Insert(field);
                            arrivals.emplace_back();
                        }
                        if (!arrivals[at].Keep(newDepth, stepsTaken)) {
                            continue;
                        }
                    }
                    nodes.push_back({outcome.after, count, static_cast<std::uint32_t>(i), newDepth,
                                     stepsTaken, static_cast<std::uint8_t>(slime), direction, goal});
                    visited.Insert(key);
                    if (goal && goalDepth < 0) {
                        goalDepth = depth + 1;
                    }
                } else if (nodes[found].depth == depth + 1) {
                    // Another equally short way to a stored state. Its count is complete before it
                    // is expanded, because all shallower nodes come first; a match at any other
                    // depth adds nothing.
                    nodes[found].count = std::min(options.countCap, nodes[found].count + count);
                }
            }
        }
    }
    result.states = nodes.size();
    if (goalDepth < 0) {
        return result;
    }
    std::uint32_t first = NO_PARENT;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].goal && nodes[i].depth == goalDepth) {
            if (first == NO_PARENT) {
                first = static_cast<std::uint32_t>(i);
            }
            // Wins may end in different states, so their counts are summed.
            result.solutions = std::min(options.countCap, result.solutions + nodes[i].count);
        }
    }
    // Also true when the total is exactly the cap, so a capped count means at least that many.
    result.solutionsCapped = result.solutions >= options.countCap;
    result.solved = true;
    result.moves = goalDepth;
    // Steps of the first stored goal, which need not be the fewest among equally short wins.
    result.steps = nodes[first].steps;
    // Walks from the goal back to the start, which has no move of its own, so the list comes out
    // reversed.
    for (std::uint32_t at = first; nodes[at].parent != NO_PARENT; at = nodes[at].parent) {
        result.solution.push_back({nodes[at].slime, nodes[at].direction});
    }
    std::reverse(result.solution.begin(), result.solution.end());
    return result;
}

} // namespace Oozeway::Tools::Solver
