// VIEW INVENTORY INFORMATION: items shown on the form one at a time, by item number or ALL
// in item-number order.
#include "flows/review_screen.h"
#include "inventory/state.h"
#include "inventory/tables.h"
#include "storage/indexed_store.h"
#include "ui/title_box.h"

namespace md::inventory {

namespace {

class ItemReview final : public RecordScreenOps {
  public:
    explicit ItemReview(Program& p) : p_(p) {}

    void draw_title(Console& c) override { draw_sub_title_box(c, program_title, review_title); }
    Result measure() override { return index_.measure_index(); }
    RecordStore& store() override { return store_; }
    RecordBytes record() override { return p_.record; }
    ViewForm view_form() override { return inventory::view_form(p_); }
    void show_record(Console& c) override {
        record_to_form(p_.record, p_.form_buffer);
        md::show_record(c, form, p_.form_buffer);
    }

  private:
    Program& p_;
    RecordIndex index_{index_layout, p_.state};
    IndexedStore store_{index_, index_files(p_), new_entry_capacity};
};

}  // namespace

void review_screen(Program& program) {
    ItemReview review(program);
    run_review_screen(program.console, program.state, review_tables, review);
}

}  // namespace md::inventory
