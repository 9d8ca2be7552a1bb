// The command bar's routes: which cells to confirm, one after the other, so
// that the current record goes from one record to another, the steps being
// the core's own (UNTPROGDELEN::CELSTAP) and the screens holding the record
// within the file after every step, as they do.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Units/UNTPROGDELEN.h"

namespace route {

// The bar's cells, 1 to 11 from the left, that the routes name.
constexpr int CELLS = 11;
constexpr int BACK_4_YEARS = 1;  // the first of the backward steps (1..4)
constexpr int BACK_23_DAYS = 4;
constexpr int FIRST_VIEW = 5;
constexpr int STOP = 6;  // highlighted as a screen opens
constexpr int SECOND_VIEW = 7;
constexpr int ON_23_DAYS = 8;  // the first of the forward steps (8..11)
constexpr int ON_4_YEARS = 11;
// The cells that move the record.
constexpr int STEP_CELLS[8] = {1, 2, 3, 4, 8, 9, 10, 11};

// The records confirming cell k moves the current record by.
constexpr int32_t stepOf(int k) { return UNTPROGDELEN::CELSTAP(static_cast<int16_t>(k)); }
// The longest step: four years of records, forward.
constexpr int32_t FOUR_YEARS = stepOf(ON_4_YEARS);

// The cells of the bar (1..4 and 8..11) to confirm, in order, so that the
// current record goes from `from`, with cell `fromCell` highlighted, to
// `target` (0 <= from, target <= top), and then the highlight to `endCell`
// followed by `endExtra` more presses: as few steps as there can be, and of
// those the route with the fewest key presses. Each step moves the record by
// the cell's step and the screens then hold it within 0..top, as they do.
// False when no route reaches it: every step is 23 records or more, so in a
// short file only the records the bounds let through are reached. Memory
// grows with the distance searched, at most a few MB, whatever the file.
bool barRoute(int32_t from, int fromCell, int32_t target, int32_t top, int endCell, int endExtra,
              std::vector<int>& cells);
// The same search made once for a start and a target, then asked for routes
// from several start cells to several end cells (a plan weighs a few):
// route() gives what barRoute gives for the same words.
class BarSearch {
public:
    BarSearch(int32_t from, int32_t target, int32_t top);
    ~BarSearch();
    bool route(int fromCell, int endCell, int endExtra, std::vector<int>& cells) const;

private:
    struct Search;
    std::unique_ptr<Search> s_;
};
// Where a route from `from` ends (the screens' bounds applied after every step).
int32_t follow(int32_t from, const std::vector<int>& cells, int32_t top);
// Arrow presses from cell a to cell b of a row of n options that wraps
// around; negative: to the left (or up).
int arrows(int a, int b, int n);

}  // namespace route
