// PRINT INVENTORY LIST: one item, or ALL items in item-number order, printed in the report
// frame, four 14-line item blocks to a 66-line page.
#include "flows/print_screen.h"
#include "inventory/state.h"
#include "inventory/tables.h"
#include "storage/indexed_store.h"
#include "ui/title_box.h"

namespace md::inventory {

namespace {

class ItemPrint final : public PrintScreenOps {
  public:
    explicit ItemPrint(Program& p) : p_(p) {}

    void draw_title(Console& c) override { draw_sub_title_box(c, program_title, print_title); }
    Result measure() override { return index_.measure_index(); }
    RecordStore& store() override { return store_; }
    RecordBytes record() override { return p_.record; }
    ViewForm view_form() override { return inventory::view_form(p_); }
    void show_record(Console& c) override {
        record_to_form(p_.record, p_.form_buffer);
        show_printed(c);
    }

    PrinterSink& printer() override { return p_.report.printer(); }
    PageFrame& frame() override { return p_.report.frame(); }
    // The block is built from the form buffer (the texts the form shows) straight into the
    // printer's buffer; the form on the screen is brought up to date once the run ends.
    void print_block(PageFrame& frame) override {
        record_to_form(p_.record, p_.form_buffer);
        for (std::size_t i = 0; i < print_labels.size(); ++i) {
            line_.assign(print_labels[i]);
            line_.append(p_.form_buffer.text(i, static_cast<std::size_t>(form_fields[i].length)));
            frame.line(line_);
        }
        frame.empty_line();
    }
    void show_printed(Console& c) override { md::show_record(c, form, p_.form_buffer); }

  private:
    Program& p_;
    RecordIndex index_{index_layout, p_.state};
    IndexedStore store_{index_, index_files(p_), new_entry_capacity};
    std::string line_{};  // the line being built, kept for its capacity
};

}  // namespace

void print_screen(Program& program) {
    ItemPrint print(program);
    run_print_screen(program.console, program.state, print_tables, print);
}

}  // namespace md::inventory
