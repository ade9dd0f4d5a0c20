// Loading a deck.  The first GW card tells the two forms apart: a blank-
// separated deck has its GW cards copied, without their names, to the
// scratch file and read back as one stream of numbers; a comma-separated
// deck is read again from the top, item by item.  Nothing is checked here:
// every problem is a run-time error, and the trap shows the exit screen.
#include "viewer/deck.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/checked_math.hpp"
#include "console/runtime_error.hpp"
#include "viewer/view.hpp"

namespace viewer {

namespace {

using console::ItemKind;

bool starts_with(const std::string& line, const char* name) { return line.rfind(name, 0) == 0; }

// A link planted under the scratch file's name is refused, so the scratch
// file can never stand for some other file.
void refuse_scratch_link(const std::string& scratch) {
    struct stat st {};
    if (::lstat(scratch.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        console::raise(console::ErrorCode::PathFileAccessError);
    }
}

void skip_comments(console::Console& c) {
    while (!starts_with(c.read_line(1), "CE")) {
    }
}

// Reads the nine fields of one GW card into slot n.
void read_wire(Viewer& v, int channel, double n) {
    Scene& s = v.scene;
    WireTables& w = s.wires;
    const int i = console::index_of(n, max_wires);
    const auto items =
        v.console.read_items(channel, {ItemKind::Whole, ItemKind::Whole, ItemKind::Number,
                                       ItemKind::Number, ItemKind::Number, ItemKind::Number,
                                       ItemKind::Number, ItemKind::Number, ItemKind::Number});
    w.TAG[i] = console::to_whole(items[0].number);
    w.SEGS[i] = console::to_whole(items[1].number);
    w.X1[i] = items[2].number;
    w.Y1[i] = items[3].number;
    w.Z1[i] = items[4].number;
    w.X2[i] = items[5].number;
    w.Y2[i] = items[6].number;
    w.Z2[i] = items[7].number;
    w.RAD[i] = items[8].number;
    const double x = w.X1[i], y = w.Y1[i], z = w.Z1[i];
    const float sq = console::to_single(x * x + y * y + z * z);
    if (sq > s.MAXSQ) s.MAXSQ = sq;
}

// The screen of the wire view, and the colours it starts with.
void start_scene(Viewer& v) {
    console::Console& c = v.console;
    Scene& s = v.scene;
    c.clear_screen();
    c.set_text_rows(43);
    c.set_graphics_screen();
    s.WIRECOL = 14;
    s.HILITECOL = 12;
    s.XAXCOL = 5;
    s.YAXCOL = 2;
    s.ZAXCOL = 7;
    s.BACKCOL = 0;
    s.MAXSQ = 0;
}

// The first pass: the GW cards of a blank-separated deck, without their
// names, to the scratch file, until GS or GE; a first card holding a comma
// or a semicolon marks the deck comma-separated instead.  Gives one more
// than the number of cards copied.
double copy_cards(Viewer& v, const std::string& scratch) {
    console::Console& c = v.console;
    Scene& s = v.scene;
    c.open_channel(s.NECNAME, console::Mode::Read, 1);
    refuse_scratch_link(scratch);
    c.open_channel(scratch, console::Mode::Write, 2, console::FileUse::Scratch);
    s.DELIM = "";
    double count = 1;
    skip_comments(c);
    for (;;) {
        const std::string line = c.read_line(1);
        if (starts_with(line, "GS") || starts_with(line, "GE")) break;
        if (!starts_with(line, "GW")) continue;
        // The last character does not count: a comma there ends the card.
        if (count == 1 &&
            line.substr(0, line.size() - 1).find_first_of(",;") != std::string::npos) {
            s.DELIM = "comma";
            break;
        }
        c.put_text(console::Channel{2}, std::string_view(line).substr(2), true);
        count += 1;
    }
    c.close_channel(1);
    c.close_channel(2);
    return count;
}

// The copied cards read back as one stream of numbers.
void read_scratch(Viewer& v, const std::string& scratch, double count) {
    console::Console& c = v.console;
    c.open_channel(scratch, console::Mode::Read, 2);
    for (double n = 1; n <= count - 1; n += 1) read_wire(v, 2, n);
    c.close_channel(2);
    c.delete_file(scratch);
}

// A comma-separated deck read again from the top, item by item.
double read_comma_deck(Viewer& v) {
    console::Console& c = v.console;
    c.open_channel(v.scene.NECNAME, console::Mode::Read, 1);
    double count = 1;
    skip_comments(c);
    for (;;) {
        const std::string item = c.read_items(1, {ItemKind::Text})[0].text;
        if (item == "GS" || item == "GE") break;
        if (item != "GW") continue;
        read_wire(v, 1, count);
        count += 1;
    }
    c.close_channel(1);
    return count;
}

}  // namespace

ScratchPlace::~ScratchPlace() {
    if (folder_.empty()) return;
    // Should the folder not go, it is left in the system's temporary folder,
    // which is cleared in due course.
    ::unlink((folder_ + "/" + scratch_name).c_str());
    ::rmdir(folder_.c_str());
}

std::string ScratchPlace::scratch_file() {
    if (::access(".", W_OK | X_OK) == 0) return scratch_name;
    if (folder_.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        const std::string pattern =
            std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/tesquin2-XXXXXX";
        std::vector<char> made(pattern.begin(), pattern.end());
        made.push_back('\0');
        const sys::EndingSignalsHeld held;
        // No folder of our own either: the working folder's refusal stands.
        if (::mkdtemp(made.data()) == nullptr) console::raise(console::ErrorCode::PermissionDenied);
        folder_ = made.data();
        // With the table full (it never is) the folder would outlive only
        // a signal, not a normal end.
        folder_removed_.hold(folder_, sys::RemovedOnSignal::Kind::Folder);
        file_removed_.hold(folder_ + "/" + scratch_name, sys::RemovedOnSignal::Kind::File);
    }
    return folder_ + "/" + scratch_name;
}

void read_deck(Viewer& v) {
    start_scene(v);
    const std::string scratch = v.scratch.scratch_file();
    double count = copy_cards(v, scratch);
    if (v.scene.DELIM.empty()) {
        read_scratch(v, scratch, count);
    } else {
        count = read_comma_deck(v);
    }
    v.scene.NWIRES = static_cast<int>(count) - 1;
}

Place load_deck(Viewer& v) {
    read_deck(v);
    view_after_load(v);
    return Place::WireScreen;
}

}  // namespace viewer
