// PRINT NAME & ADDRESS LIST: the records whose names hold the typed text, or ALL, printed as
// an address list, nine six-line blocks to a 66-line page.
#include <string>

#include "address/state.h"
#include "address/tables.h"
#include "flows/print_screen.h"
#include "ui/title_box.h"

namespace md::address {

namespace {

constexpr char nul = '\0';

std::string_view field(const Record& record, FormField f) {
    return get_text(record, record_fields[f]);
}

// Joins the pieces of a line, a NUL byte standing wherever the template has one.
std::string pieces(std::initializer_list<std::string_view> parts) {
    std::string line;
    for (std::string_view part : parts)
        line += part;
    return line;
}

// The length is given because a view made from a C string would stop at the NUL and be empty.
constexpr std::string_view n{&nul, 1};

}  // namespace

// Three text lines and three gaps make six lines. With nine blocks of six that is 6 + 9 * 6 = 60
// lines, which fits the 66-line page.
void address_list_heading(PageFrame& frame) {
    frame.line(pieces({"DATE: ", n, frame.date(), n, std::string(16, ' '), n,
                       "M E R I D A L E              ", n, "        PAGE", n,
                       format_value("%3d", frame.page()), n, " "}));
    frame.heading_gap();
    frame.line(pieces({n, std::string(22, ' '), n, program_title, n, n, "   "}));
    frame.heading_gap();
    frame.line(pieces({std::string(21, ' '), n, "I N F O R M A T I O N   P R I N T", n, "  "}));
    frame.heading_gap();
}

// Must stay at six lines: with seven, a page would need 6 + 9 * 7 = 69. The labels are padded to
// ten columns so that the values start under one another.
void address_block(PageFrame& frame, const Record& r) {
    frame.line(pieces({"     NAME ", n, field(r, field_name)}));
    frame.line(pieces({"  ADDRESS ", n, field(r, field_address)}));
    frame.line(pieces({"     CITY ", n, field(r, field_city), "    STATE ", n,
                       field(r, field_state), "    ZIP ", n, field(r, field_zip)}));
    // With every field at full width this line takes 49 columns of fixed text and 22 of data, 71
    // on paper, but 80 bytes with its nine NULs. The slashes are fixed text, so a record without
    // dates still prints them.
    frame.line(pieces({"    PHONE (",
                       n,
                       field(r, field_area_code),
                       ") ",
                       n,
                       field(r, field_exchange),
                       "-",
                       n,
                       field(r, field_number),
                       "      BIRTHDATE ",
                       n,
                       field(r, field_birth_month),
                       "/",
                       n,
                       field(r, field_birth_day),
                       "/",
                       n,
                       field(r, field_birth_year),
                       "   ANNIVERSARY ",
                       n,
                       field(r, field_anniversary_month),
                       "/",
                       n,
                       field(r, field_anniversary_day),
                       "/",
                       n,
                       field(r, field_anniversary_year)}));
    frame.line(pieces({" COMMENTS ", n, field(r, field_comments)}));
    frame.empty_line();
}

namespace {

// Lets the shared print flow work on this program's data. It holds only a reference to the
// Program, so the record fetched through record() is the same buffer that show_record and
// print_block read.
class NamePrint final : public PrintScreenOps {
  public:
    explicit NamePrint(Program& p) : p_(p) {}

    void draw_title(Console& c) override {
        draw_title_screen(c, sub_title_screen(review_program_line, print_title));
    }
    RecordStore& store() override { return p_.store; }
    RecordBytes record() override { return p_.record; }
    ViewForm view_form() override { return name_view_form(p_); }
    void show_record(Console& c) override {
        record_to_form(p_.record, p_.form_buffer);
        // The md:: is needed because the member of the same name hides the free function.
        md::show_record(c, form, p_.form_buffer);
    }
    PrinterSink& printer() override { return p_.printer; }
    PageFrame& frame() override { return p_.report; }
    void print_block(PageFrame& frame) override { address_block(frame, p_.record); }

  private:
    Program& p_;
};

}  // namespace

// The adapter lasts for one visit, while the printer and page state belong to the Program and
// outlive it.
void print_screen(Program& program) {
    NamePrint print(program);
    run_print_screen(program.console, program.state, print_tables, print);
}

}  // namespace md::address
