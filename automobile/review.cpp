// VIEW TRANSACTION INFORMATION: one transaction by its number, or every live one in file
// order, shown on the transaction form.
#include "automobile/state.h"
#include "automobile/tables.h"
#include "flows/review_screen.h"
#include "ui/title_box.h"

namespace md::automobile {

namespace {

// Gives the review flow what it needs for transactions: the store, the record it reads into, and
// the form that shows it. The record and the form buffer belong to Program, so they outlast this
// object.
class TransactionReview final : public RecordScreenOps {
  public:
    explicit TransactionReview(Program& p) : p_(p) {}

    void draw_title(Console& c) override {
        draw_title_screen(c, review_title_screen);
        draw_vehicle_line(p_);
    }
    void draw_form(Console& c, const Bar& bar) override {
        // The md:: is needed: inside the class the plain name finds this member, not the free
        // function.
        md::draw_form(c, transaction_form, bar);
        draw_type_legend(c);
    }
    RecordStore& store() override { return store_; }
    RecordBytes record() override { return p_.transaction; }
    // The callbacks capture this, so the returned form may be used only while the review object
    // lives.
    ViewForm view_form() override {
        return ViewForm{.form = transaction_form,
                        .buffer = &p_.transaction_buffer,
                        .key_field = tfield_number,
                        .reset_record = [this] { reset_transaction(p_.transaction); },
                        .form_query = [this]() -> std::optional<Query> {
                            const auto typed =
                                typed_number(p_.transaction_buffer.text(tfield_number, 5));
                            // A key that does not read as a number gives no query.
                            if (!typed) return std::nullopt;
                            return Query{.kind = Query::Kind::number, .number = *typed};
                        },
                        .blank_form = [this] { blank(p_.console); }};
    }
    void show_record(Console& c) override {
        // Blanked first, so no word or unit of the record before stays beside the form.
        blank(c);
        // The record goes into the buffer first, because show_transaction draws from the buffer.
        transaction_record_to_form(p_.transaction, p_.transaction_buffer);
        show_transaction(c, p_.transaction_buffer);
    }

  private:
    // The legend is drawn again after the form is blanked, as in draw_form.
    void blank(Console& c) {
        blank_form(c, transaction_form, p_.transaction_buffer);
        draw_type_legend(c);
    }

    Program& p_;
    // Initialized from p_, which must therefore stay declared above it.
    PositionalStore store_{transaction_layout, p_.transaction_handle};
};

}  // namespace

void transaction_review_screen(Program& program) {
    TransactionReview review(program);
    run_review_screen(program.console, program.state, review_tables, review);
}

}  // namespace md::automobile
