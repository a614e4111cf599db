/*
 * Draws the boxed titles at the head of a screen. The main and sub-screen functions build a
 * TitleScreen from the shared geometry and pass it to draw_title_screen, which clears the screen,
 * writes the version and hands the box with its non-empty lines to draw_title_box.
 */
#include "ui/title_box.h"

namespace md {

void draw_title_box(Console& console, const TitleBox& box) {
    for (const auto& line : box.lines)
        console.write_at(line.row, line.column, line.text);
    // Both ends are left out because the corners go there: left 14 and right 67 give rules in
    // columns 15 to 66.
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

void draw_title_screen(Console& console, const TitleScreen& title) {
    console.clear_screen();
    if (!title.version.text.empty())
        console.write_at(title.version.row, title.version.column, title.version.text, attr_normal);
    // Packs the non-empty lines to the front, so a main menu, whose third line is empty, passes
    // two. The span points into this local array, which outlives the call.
    std::array<PlacedText, 3> lines{};
    std::size_t n = 0;
    for (const auto& line : title.lines)
        if (!line.text.empty()) lines[n++] = line;
    draw_title_box(console, TitleBox{title.top, title.bottom, title.left, title.right,
                                     std::span<const PlacedText>(lines.data(), n)});
}

void draw_main_title_box(Console& console, std::string_view version,
                         std::string_view program_title) {
    draw_title_screen(console, main_title_screen(version, program_title));
}

void draw_sub_title_box(Console& console, std::string_view program_title,
                        std::string_view screen_title) {
    draw_title_screen(console, sub_title_screen(program_title, screen_title));
}

}  // namespace md
