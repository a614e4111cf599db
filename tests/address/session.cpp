/*
 * Builds record and index files for the address tests and runs the whole program on a scripted
 * list of keys. Record images are joined into a record file, while the index is made and walked
 * through the B-tree package, apart from the program under test. A run feeds the collected keys to
 * the scripted console and fails if the program wants more keys or leaves some unused.
 */
#include "tests/address/session.h"

#include "platform/files.h"
#include "storage/bytes.h"

namespace md::address::test {

std::string person(std::string_view name,
                   std::initializer_list<std::pair<FormField, std::string_view>> fields) {
    Record r;
    reset_record(r);
    put_text(r, record_fields[field_name], name);
    for (auto [f, text] : fields)
        put_text(r, record_fields[f], text);
    return std::string(r.begin(), r.end());
}

std::string deleted(std::string record) {
    record[0] = '\x01';
    return record;
}

std::string name30(std::string_view name) {
    std::string n(name);
    // Shorter names are padded with blanks and longer ones cut, to match the fixed key length of
    // the index.
    n.resize(name_length, ' ');
    return n;
}

std::ostream& operator<<(std::ostream& os, const Entry& e) {
    return os << "{" << e.key << ", " << e.number << "}";
}

std::vector<Entry> walk_index(const std::string& name) {
    BtreePackage package;
    IndexOperation op;
    op.operation = btree_operation::open;
    op.file_name = name;
    std::vector<Entry> out;
    EXPECT_EQ(package.call(op), 0) << "the index cannot be opened";
    const std::uint16_t number = op.index_number;
    // Record number 0 asks for the first entry; any later pass sends 1 to go on from there.
    for (std::uint16_t record = 0;; record = 1) {
        IndexOperation next;
        next.operation = btree_operation::next;
        next.index_number = number;
        next.record_number = record;
        const int e = package.call(next);
        if (e != 0) {
            EXPECT_EQ(e, btree_error::not_found) << "the walk stopped before the end";
            break;
        }
        out.push_back({std::string(next.key_text()), next.record_number});
    }
    return out;
}

std::string indexed_people(const std::string& index_file, const std::vector<std::string>& names) {
    BtreePackage package;
    IndexOperation op;
    op.operation = btree_operation::create;
    op.file_name = index_file;
    op.key_length = name_length;
    EXPECT_EQ(package.call(op), 0);
    std::string records;
    for (std::size_t i = 0; i < names.size(); ++i) {
        records += person(names[i]);
        op.operation = btree_operation::insert;
        op.set_key(name30(names[i]));
        // Record numbers start at 1, so names[0] belongs to record 1.
        op.record_number = static_cast<std::uint16_t>(i + 1);
        EXPECT_EQ(package.call(op), 0);
    }
    op.operation = btree_operation::close;
    EXPECT_EQ(package.call(op), 0);
    return records;
}

Session::~Session() {
    // A hook may refer to locals of its test, so it must not outlast the session.
    set_file_fault_hook(nullptr);
}

void Session::run() {
    for (int k : keys)
        sc.device.add({k});
    {
        Program program(sc.console);
        try {
            address::run(program);
        } catch (const md::test::ScriptEnded& e) {
            ADD_FAILURE() << e.what() << "\n" << md::test::render(sc.screen());
        }
    }
    EXPECT_EQ(sc.device.keys_left(), 0u) << "the program ended before its keys were used";
    set_file_fault_hook(nullptr);
}

}  // namespace md::address::test
