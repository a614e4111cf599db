// VIEW NAME & ADDRESS INFORMATION: the records whose names hold the typed text, or ALL,
// shown one at a time in name order.
#include "address/state.h"
#include "address/tables.h"
#include "flows/review_screen.h"
#include "ui/title_box.h"

namespace md::address {

// The program's form and name store as the review and print screens see them.
ViewForm name_view_form(Program& program) {
    return ViewForm{.form = form,
                    .buffer = &program.form_buffer,
                    .key_field = field_name,
                    .reset_record = [&program] { reset_record(program.record); },
                    .form_query = [&program]() -> std::optional<Query> {
                        const std::uint16_t used = program.form_buffer.used(field_name);
                        if (used == 0) return std::nullopt;
                        return Query{
                            .kind = Query::Kind::substring,
                            .key = std::string(program.form_buffer.text(field_name, used))};
                    },
                    .blank_form = {}};
}

namespace {

class NameReview final : public RecordScreenOps {
  public:
    explicit NameReview(Program& p) : p_(p) {}

    void draw_title(Console& c) override {
        draw_title_screen(c, sub_title_screen(review_program_line, view_title));
    }
    RecordStore& store() override { return p_.store; }
    RecordBytes record() override { return p_.record; }
    ViewForm view_form() override { return name_view_form(p_); }
    void show_record(Console& c) override {
        record_to_form(p_.record, p_.form_buffer);
        md::show_record(c, form, p_.form_buffer);
    }

  private:
    Program& p_;
};

}  // namespace

void view_screen(Program& program) {
    NameReview review(program);
    run_review_screen(program.console, program.state, view_tables, review);
}

}  // namespace md::address
