// The printed address list: a six-line page heading and a six-line block per record, nine
// blocks to a 66-line page. Several lines are built of pieces separated by NUL bytes, which
// are sent with the line and take no column on paper.
#pragma once

#include "address/record.h"
#include "flows/report.h"

namespace md::address {

inline constexpr PagePolicy address_list_policy{9, 0};

// The heading of a page: the date line, the program title and the report title, each
// followed by an empty line.
void address_list_heading(PageFrame& frame);
// The six lines of one record: name, address, city/state/ZIP, phone and dates, comments,
// and an empty line.
void address_block(PageFrame& frame, const Record& record);

}  // namespace md::address
