/*
 * Draws double-line boxes on the console: the first function draws any box from its bounds and
 * texts, and the two others clear the screen, fill in a fixed layout and hand it to the first.
 */
#include "common/title_box.h"

namespace md {

void draw_title_box(Console& console, const TitleBox& box) {
    for (const auto& line : box.lines)
        console.write_at(line.row, line.column, line.text);
    // The rules stop one column short of each side, leaving the ends to the corners: with sides at
    // 14 and 67 they cover 15 to 66.
    for (int c = box.left + 1; c < box.right; ++c) {
        console.move(box.top, c);
        console.put(box_horizontal);
        console.move(box.bottom, c);
        console.put(box_horizontal);
    }
    for (int r = box.top + 1; r < box.bottom; ++r) {
        console.move(r, box.left);
        console.put(box_vertical);
        console.move(r, box.right);
        console.put(box_vertical);
    }
    console.move(box.top, box.left);
    console.put(box_top_left);
    console.move(box.top, box.right);
    console.put(box_top_right);
    console.move(box.bottom, box.right);
    console.put(box_bottom_right);
    console.move(box.bottom, box.left);
    console.put(box_bottom_left);
}

void draw_main_title_box(Console& console, std::string_view version,
                         std::string_view program_title) {
    console.clear_screen();
    console.write_at(0, 65, version, attr_normal);
    const PlacedText lines[] = {{suite_title, 3, 22}, {program_title, 4, 22}};
    // The box refers to the local array through a span, so it must be drawn before this function
    // returns.
    draw_title_box(console, TitleBox{2, 5, 14, 67, lines});
}

void draw_sub_title_box(Console& console, std::string_view program_title,
                        std::string_view screen_title) {
    console.clear_screen();
    const PlacedText lines[] = {
        {suite_title, 2, 22}, {program_title, 3, 22}, {screen_title, 4, 22}};
    draw_title_box(console, TitleBox{1, 5, 14, 67, lines});
}

}  // namespace md
