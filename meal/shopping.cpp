/*
 * Collects ingredient lines and prints them as a shopping list. Entries are added, then sorted,
 * then handed to print_shopping_list, which does not sort them itself. Equal ingredients must be
 * neighbours by then, because purchase_marks compares each entry only with the next. Printing
 * reads each entry's recipe record again for the texts the entry does not supply.
 */
#include "meal/shopping.h"

#include <algorithm>
#include <string>

#include "meal/record.h"
#include "meal/report_tables.h"
#include "recipe/print.h"

namespace md::meal {

namespace {

// Shorter text is padded with blanks and longer text cut at N; no terminator is stored.
template <std::size_t N>
void copy_field(std::array<char, N>& to, std::string_view from) {
    to.fill(' ');
    std::copy_n(from.begin(), std::min(N, from.size()), to.begin());
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

void ShoppingList::add(std::int32_t position, int line, std::string_view ingredient,
                       std::string_view quantity, std::string_view measure) {
    if (entries_.size() >= shopping_capacity) return;
    // Room for all 475 is taken at the first add and kept by clear(), so push_back does not have
    // to move the entries later.
    if (entries_.capacity() == 0) entries_.reserve(shopping_capacity);
    ShoppingEntry e{};
    e.position = position;
    copy_field(e.ingredient, ingredient);
    copy_field(e.quantity, quantity);
    copy_field(e.measure, measure);
    e.line = static_cast<std::uint16_t>(line);
    entries_.push_back(e);
}

void ShoppingList::sort() {
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const ShoppingEntry& a, const ShoppingEntry& b) {
                         return std::string_view(a.ingredient.data(), a.ingredient.size()) <
                                std::string_view(b.ingredient.data(), b.ingredient.size());
                     });
}

std::vector<bool> purchase_marks(std::span<const ShoppingEntry> entries) {
    std::vector<bool> marks(entries.size(), true);
    // Testing i + 1 keeps an empty list out of the loop, where size() - 1 would wrap round. The
    // last entry has no successor and keeps its true: SALT, Salt, Sugar gives false, true, true.
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        bool differ = false;
        for (std::size_t k = 0; k < 15 && !differ; ++k)
            differ = lower(entries[i].ingredient[k]) != lower(entries[i + 1].ingredient[k]);
        marks[i] = differ;
    }
    return marks;
}

Result print_shopping_list(LineSink& sink, const Date& today, const ShoppingList& list,
                           const RecordReader& read) {
    PageFrame frame(sink, PagePolicy{.blocks_per_page = shopping_items_per_page}, [](PageFrame& f) {
        std::string out;
        const std::string_view values[] = {f.date()};
        recipe::build_line(out, schedule_date_line, {}, {}, values);
        f.line(out);
        for (std::string_view line : shopping_head)
            f.line(line);
    });
    frame.start_run(today);
    const std::vector<bool> marks = purchase_marks(list.entries());
    Record record{};
    std::string out;
    Result result;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const ShoppingEntry& e = list.entries()[i];
        // A failure leaves the loop, not the function, so that finish() still runs.
        if (Result r = read(e.position, record); r.failed()) {
            result = r;
            break;
        }
        const std::size_t line = layout.lines_offset + e.line * layout.line_size;
        // Quantity and measure come from the entry, which holds them as scaled and converted for
        // the schedule.
        const std::string_view values[] = {
            marks[i] ? purchase_mark : no_purchase_mark,
            std::string_view(e.quantity.data(), e.quantity.size()),
            std::string_view(e.measure.data(), e.measure.size()),
        };
        recipe::build_line(out, shopping_item_line, record,
                           std::span<const std::uint8_t>(record).subspan(line, layout.line_size),
                           values);
        // One item is one block, so blocks_per_page counts items.
        frame.block([&](PageFrame& f) { f.line(out); });
    }
    frame.finish();
    return result;
}

}  // namespace md::meal
