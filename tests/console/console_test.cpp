// The console services: text grid, keys and prompts, hot keys, channels,
// listing and the error trap.
#include "console/console.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <regex>

#include "console/places.hpp"
#include "console/runtime_error.hpp"
#include "tests/support/errors.hpp"
#include "tests/support/memory_display.hpp"
#include "tests/support/screens.hpp"
#include "tests/support/work_dir.hpp"

using console::Channel;
using console::Console;
using console::ErrorCode;
using console::ItemKind;
using console::Mode;
using console::RuntimeError;
using testing_support::line_with;
using testing_support::Lines;
using testing_support::MemoryDisplay;
using testing_support::raises;
using testing_support::read_file;
using testing_support::ScopedTempDir;
using testing_support::text_lines;
using testing_support::write_file;

namespace {

// A display whose keys are queued by the test; with none queued, a poll
// finds nothing.
class QueueDisplay : public console::Display {
public:
    // Filled by the test after the Console is built; read from the front.
    std::deque<console::Key> keys;
    std::optional<console::Key> read_key(bool wait) override {
        if (keys.empty()) {
            // A waiting read on an empty queue ends the program with status 3, so a test that
            // queues too few keys stops with an exception and does not hang.
            if (wait) throw console::ProgramEnd{3};
            return std::nullopt;
        }
        console::Key k = keys.front();
        keys.pop_front();
        return k;
    }
};

}  // namespace

TEST(ConsoleKeys, PollReturnsEmptyAtOnceThenCharactersAndScanCodes) {
    QueueDisplay display;
    Console c(display);
    EXPECT_EQ(c.poll_key(), "");
    display.keys = {console::Key{'a', 0}, console::keys::Right, console::keys::Enter};
    EXPECT_EQ(c.poll_key(), "a");
    // A special key comes back as two characters, a NUL and its scan code. The length must be
    // given, because a string built from the bare literal would stop at the NUL.
    EXPECT_EQ(c.poll_key(), std::string("\0M", 2));  // scan code 77
    EXPECT_EQ(c.poll_key(), "\r");
}

TEST(ConsoleKeys, ArmedHotKeyIsNeverReturned) {
    QueueDisplay display;
    Console c(display);
    int f10 = 0;
    c.arm_hot_key(console::HotKey::F10, [&] { ++f10; });
    display.keys = {console::keys::F10, console::Key{'x', 0}, console::keys::F1};
    // One call reads two keys: F10 runs its handler and is swallowed, and the wait goes on until
    // 'x'.
    EXPECT_EQ(c.wait_key(), "x");
    EXPECT_EQ(f10, 1);
    // F1 is not armed, so it comes through as a special key.
    EXPECT_EQ(c.wait_key(), std::string("\0;", 2));
}

TEST(ConsoleKeys, PressDuringAHandlerActsAsSoonAsTheHandlerEnds) {
    QueueDisplay display;
    Console c(display);
    std::vector<std::string> answers;
    // The handler reads a line itself, from the same queue as the wait it interrupted.
    c.arm_hot_key(console::HotKey::F10, [&] { answers.push_back(c.ask_text("?")); });
    // F10 while the handler's own line is typed: the second run follows the
    // first at once, before the key that comes after it is read.
    display.keys = {console::keys::F10,   console::keys::F10,   console::Key{'a', 0},
                    console::keys::Enter, console::Key{'b', 0}, console::keys::Enter,
                    console::Key{'x', 0}};
    // Getting "x" and not "b" shows that the second run came before the next key was read: the
    // first run took 'a' and Enter, the held F10 started the second, and that one took 'b' and
    // Enter.
    EXPECT_EQ(c.wait_key(), "x");
    EXPECT_EQ(answers, (std::vector<std::string>{"a", "b"}));
}

TEST(ConsoleAsk, NumbersTextsAndRedo) {
    MemoryDisplay display("\n12abc\n 1 2 . 5 \n40000\n7\nhello  \n");
    Console c(display);
    // An empty line counts as zero and is not asked again.
    EXPECT_EQ(c.ask_number("A"), 0.0f);
    // "12abc" is refused and the prompt repeated; in " 1 2 . 5 " the blanks are ignored, which
    // makes 12.5. The second argument puts "? " after the prompt.
    EXPECT_EQ(c.ask_number("B", true), 12.5f);
    // 40000 is too large for a whole number here: it prints Overflow as well as the request to
    // redo, and the 7 answers the second prompt.
    EXPECT_EQ(c.ask_whole("C"), 7);
    // The blanks typed after "hello" are dropped.
    EXPECT_EQ(c.ask_text("D"), "hello");
    EXPECT_EQ(text_lines(c.canvas().text()),
              (Lines{"A", "B? 12abc", "Redo from start", "B?  1 2 . 5", "C40000", "Overflow",
                     "Redo from start", "C7", "Dhello"}));
}

TEST(ConsoleAsk, PromptLeavesCursorAfterItsLastCharacter) {
    QueueDisplay display;
    Console c(display);
    display.keys = {console::Key{'4', 0}};
    c.move_cursor(3, 10);
    // The queue holds '4' but no Enter, so the next waiting read throws and leaves the screen as
    // it was in the middle of the line.
    EXPECT_THROW(c.ask_number("Enter:"), console::ProgramEnd);
    // "Enter:" fills columns 10 to 15, so the typed digit stands in 16 and the cursor in 17.
    EXPECT_EQ(c.canvas().cell(3, 16).ch, '4');
    EXPECT_EQ(c.cursor_row(), 3);
    EXPECT_EQ(c.cursor_column(), 17);
}

TEST(ConsoleAsk, BackspaceAndEscEditTheLine) {
    MemoryDisplay display("12{BS}3\nab{ESC}cd\n");
    Console c(display);
    // Backspace takes away the 2, which leaves "1" and then "3".
    EXPECT_EQ(c.ask_number(""), 13.0f);
    // Esc drops the whole line typed so far, not just one character.
    EXPECT_EQ(c.ask_text(""), "cd");
}

TEST(ConsoleText, WrapAtColumnEightyAndScrollAtTheBottom) {
    QueueDisplay display;
    Console c(display);
    // A full row followed by a line end moves down once, not twice: the "b" below lands in row 2,
    // with no blank row between.
    c.put_text(std::string(80, 'a'), true);  // exactly one row
    c.put_text("b");
    EXPECT_EQ(c.canvas().row_text(2), "b");
    c.move_cursor(25, 79);
    // From column 79 the 'x' and 'y' fill the row and 'z' wraps past row 25. The screen scrolls up
    // by one, so "xy" moves to row 24 and the "b" of row 2 to row 1.
    c.put_text("xyz");
    EXPECT_EQ(c.canvas().row_text(24), std::string(78, ' ') + "xy");
    EXPECT_EQ(c.canvas().row_text(25), "z");
    EXPECT_EQ(c.canvas().row_text(1), "b");
    // Rows run from 1 to 25 and columns from 1 to 80; one past either end is an error and is not
    // clamped.
    EXPECT_TRUE(raises(ErrorCode::IllegalFunctionCall, [&] { c.move_cursor(26, 1); }));
    EXPECT_TRUE(raises(ErrorCode::IllegalFunctionCall, [&] { c.move_cursor(1, 81); }));
}

TEST(ConsoleText, NumbersAndPictures) {
    QueueDisplay display;
    Console c(display);
    c.put_number(14.2f);
    c.put_number(-2.5f);
    // The picture is used again for each value. -0.001 rounds to zero but keeps its minus sign,
    // which takes the place of the leading blank that 1.5 has.
    c.put_picture("##.##", {1.5, -0.001});
    // put_number leaves a blank in front of a positive number, where a minus would stand, and one
    // after each number: " 14.2 ", then "-2.5 ", then the two pictures of five characters.
    EXPECT_EQ(c.canvas().row_text(1), " 14.2 -2.5  1.50-0.00");
}

TEST(ConsoleText, GlyphPixelsAndTheBackgroundColour) {
    QueueDisplay display;
    Console c(display);
    c.set_colours(14, 9);
    c.put_text("I");
    const console::Canvas& k = c.canvas();
    // Counts the pixels of the first cell, 8 wide and 14 high, that have the text colour 14.
    int lit = 0;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 8; ++x) lit += k.pixel(x, y) == 14;
    EXPECT_GT(lit, 8);
    // The background is not painted into the pixels: they stay 0, and it is what colour 0 is shown
    // as that changes to 9.
    EXPECT_EQ(k.pixel(0, 0), 0);
    EXPECT_EQ(k.shown(0), 9);
    // Switching to the graphics screen puts the shown background back to 0.
    c.set_graphics_screen();
    EXPECT_EQ(c.canvas().shown(0), 0);
}

TEST(ConsoleGraphics, LinesClipToTheViewportAndWindowsMapUpward) {
    QueueDisplay display;
    Console c(display);
    c.draw_line(0, 0, 639, 349, 4);
    EXPECT_EQ(c.canvas().pixel(0, 0), 4);
    EXPECT_EQ(c.canvas().pixel(639, 349), 4);
    // The last argument fills the viewport, so its corner pixel is 1 before anything is drawn in
    // it.
    c.set_viewport(100, 100, 199, 149, 1);
    EXPECT_EQ(c.canvas().pixel(100, 100), 1);
    // Coordinates now count from the viewport's corner, so y 10 is screen row 110. The line
    // reaches both edges, 100 and 199, and leaves the pixels just outside untouched.
    c.draw_line(-1000, 10, 1e9, 10, 12);  // clipped, and quick
    EXPECT_EQ(c.canvas().pixel(100, 110), 12);
    EXPECT_EQ(c.canvas().pixel(199, 110), 12);
    EXPECT_EQ(c.canvas().pixel(99, 110), 0);
    EXPECT_EQ(c.canvas().pixel(200, 110), 0);
    // With a window set, y grows upward: (-1, -1) falls on pixel (100, 149) and (1, 1) on (199,
    // 100).
    c.set_window(-1, -1, 1, 1);
    c.draw_line(-1, -1, -1, -1, 13);  // bottom-left corner of the viewport
    EXPECT_EQ(c.canvas().pixel(100, 149), 13);
    c.draw_line(1, 1, 1, 1, 13);
    EXPECT_EQ(c.canvas().pixel(199, 100), 13);
    // A window without width, or without height as in the next check, gives no scale to map by and
    // is refused.
    EXPECT_TRUE(raises(ErrorCode::IllegalFunctionCall, [&] { c.set_window(2, 0, 2, 1); }));
    EXPECT_TRUE(raises(ErrorCode::IllegalFunctionCall, [&] { c.set_window(0, 3, 1, 3); }));
}

TEST(ConsoleGraphics, CircleIsCorrectedForThePixelShape) {
    QueueDisplay display;
    Console c(display);
    c.draw_circle(320, 175, 100);
    // The radius holds as given along x, and a circle drawn without a colour comes out in 15.
    EXPECT_EQ(c.canvas().pixel(420, 175), 15);
    EXPECT_EQ(c.canvas().pixel(220, 175), 15);
    EXPECT_EQ(c.canvas().pixel(320, 175 - 73), 15);  // 100 x 0.729
    // The top would be here, at y 75, if the height were not corrected.
    EXPECT_EQ(c.canvas().pixel(320, 175 - 100), 0);
}

TEST(ConsoleFiles, LineEndsAreCarriageReturnLineFeed) {
    ScopedTempDir dir;
    QueueDisplay display;
    Console c(display);
    c.open_channel("OUT.TXT", Mode::Write, 1);
    c.put_text(Channel{1}, "ABC", true);
    c.close_channel(1);
    EXPECT_EQ(read_file("OUT.TXT"), "ABC\r\n");
    // Append keeps what the first channel wrote; Write would replace it.
    c.open_channel("OUT.TXT", Mode::Append, 2);
    c.put_number(Channel{2}, 1.5f);
    // The comma is no part of the number field and is copied as it stands. The field is eight
    // wide, so -2.0 gets two blanks in front, after the blank that ends " 1.5 ".
    c.put_picture(Channel{2}, "####.###,", -2.0, true);
    c.close_channel(2);
    EXPECT_EQ(read_file("OUT.TXT"), "ABC\r\n 1.5   -2.000,\r\n");
}

TEST(ConsoleFiles, ReadItemsAcrossLineEndsAndQuotedTexts) {
    ScopedTempDir dir;
    // Items end at a comma or a line end, and the empty line is skipped on the way to .9. Quotes
    // keep the comma inside "A, B", while the blanks around the unquoted text are dropped.
    write_file("IN.TXT", " 14 , 30\r\n\r\n .9,\"A, B\" , plain text  \r\n2.5 3.5e1x\n");
    QueueDisplay display;
    Console c(display);
    c.open_channel("in.txt", Mode::Read, 1);  // found without regard to case
    const auto items =
        c.read_items(1, {ItemKind::Number, ItemKind::Number, ItemKind::Number, ItemKind::Text,
                         ItemKind::Text, ItemKind::Whole, ItemKind::Number});
    EXPECT_EQ(items[0].number, 14.0f);
    EXPECT_EQ(items[1].number, 30.0f);
    EXPECT_EQ(items[2].number, 0.9f);
    EXPECT_EQ(items[3].text, "A, B");
    EXPECT_EQ(items[4].text, "plain text");
    EXPECT_EQ(items[5].number, 2.0f);  // halves to even
    // 3.5e1 is 35; the 'x' stuck to it is passed over, and nothing is left to read after it.
    EXPECT_EQ(items[6].number, 35.0f);
    EXPECT_TRUE(c.end_of_file(1));
    EXPECT_TRUE(raises(ErrorCode::InputPastEndOfFile, [&] { c.read_number(1); }));
    c.close_channel(1);
}

TEST(ConsoleFiles, ReadLineAndTheEndOfFile) {
    ScopedTempDir dir;
    // The literal is split after \x1a because a hex escape takes in as many hex digits as follow,
    // and the 'f' of "five" is one.
    write_file("L.TXT",
               "one\r\n\r\nthree\nfour\x1a"
               "five\r\n");
    QueueDisplay display;
    Console c(display);
    c.open_channel("L.TXT", Mode::Read, 1);
    EXPECT_EQ(c.read_line(1), "one");
    EXPECT_EQ(c.read_line(1), "");
    EXPECT_EQ(c.read_line(1), "three");
    EXPECT_EQ(c.read_line(1), "four");  // Ctrl-Z ends the file
    EXPECT_TRUE(raises(ErrorCode::InputPastEndOfFile, [&] { c.read_line(1); }));
}

TEST(ConsoleFiles, ChannelErrors) {
    ScopedTempDir dir;
    std::filesystem::create_directory("SUB");
    QueueDisplay display;
    Console c(display);
    struct Case {
        const char* what;
        std::function<void()> act;
        ErrorCode expect;
    };
    // The rows share one console, and most use channel 1, so an open that fails must leave its
    // number free for the next row.
    const Case cases[] = {
        {"missing file", [&] { c.open_channel("NONE.TXT", Mode::Read, 1); },
         ErrorCode::FileNotFound},
        {"missing directory", [&] { c.open_channel("NODIR/X.TXT", Mode::Write, 1); },
         ErrorCode::PathNotFound},
        {"directory as file", [&] { c.open_channel("SUB", Mode::Write, 1); },
         ErrorCode::PathFileAccessError},
        {"empty name", [&] { c.open_channel("", Mode::Write, 1); }, ErrorCode::BadFileName},
        {"closed channel", [&] { c.put_text(Channel{3}, "x"); }, ErrorCode::BadFileNameOrNumber},
        {"reading a device", [&] { c.open_channel("LPT1", Mode::Read, 1); },
         ErrorCode::BadFileMode},
        {"delete missing", [&] { c.delete_file("NONE.TXT"); }, ErrorCode::FileNotFound},
    };
    for (const Case& k : cases) EXPECT_TRUE(raises(k.expect, k.act)) << k.what;
    // This open on channel 1 also shows that the failed opens above did not keep the number.
    c.open_channel("A.TXT", Mode::Write, 1);
    // It is the number that is taken: opening another file on it fails just the same.
    EXPECT_TRUE(
        raises(ErrorCode::FileAlreadyOpen, [&] { c.open_channel("B.TXT", Mode::Write, 1); }));
    // A channel open for writing cannot be read, and the check on channel 2 below shows the
    // reverse.
    EXPECT_TRUE(raises(ErrorCode::BadFileMode, [&] { c.read_line(1); }));
    c.close_channel(1);
    c.open_channel("A.TXT", Mode::Read, 2);
    EXPECT_TRUE(raises(ErrorCode::BadFileMode, [&] { c.put_text(Channel{2}, "x"); }));
}

TEST(ConsoleFiles, DiscardedChannelLeavesThePreviousFileIntact) {
    ScopedTempDir dir;
    write_file("KEEP.TXT", "old\r\n");
    QueueDisplay display;
    Console c(display);
    c.open_channel("KEEP.TXT", Mode::Write, 1);
    c.put_text(Channel{1}, "new", true);
    // Discarding drops the new text in place of storing it, so the file still has its old bytes
    // although it was opened for writing.
    c.discard_all_channels();
    EXPECT_EQ(read_file("KEEP.TXT"), "old\r\n");
    // Counts the entries of the directory: KEEP.TXT must be the only one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              1);                                // no temporary file left behind
    c.open_channel("KEEP.TXT", Mode::Write, 1);  // the number is free again
    c.close_channel(1);
    // Closing, unlike discarding, does replace the file, here with an empty one as nothing was
    // written.
    EXPECT_EQ(read_file("KEEP.TXT"), "");
}

TEST(ConsoleFiles, PrintersAppendToPrintFilesAndTheScreenShowsText) {
    ScopedTempDir dir;
    QueueDisplay display;
    Console c(display);
    // The printer is opened twice with Mode::Write, yet both pages stay: a print file grows where
    // an ordinary file would be replaced.
    for (int i = 0; i < 2; ++i) {
        c.open_channel("LPT2", Mode::Write, 1);
        c.put_text(Channel{1}, "page\f");
        c.close_channel(1);
    }
    EXPECT_EQ(read_file("LPT2.PRN"), "page\fpage\f");
    // Text sent to this device lands on the canvas, from the first row on as nothing was put there
    // before.
    c.open_channel("SCRN:", Mode::Write, 2);
    c.put_text(Channel{2}, "on screen", true);
    c.close_channel(2);
    EXPECT_EQ(c.canvas().row_text(1), "on screen");
}

TEST(ConsoleFiles, ListingInEighteenColumnEntries) {
    ScopedTempDir dir;
    // ".NEC" is what a save under an empty name makes: it must be listed.
    for (const char* f : {"YAGI.NEC", "lpda.nec", "B.NEC", "NOTES.TXT", ".NEC"}) write_file(f, "x");
    std::filesystem::create_directory("OLD.NEC");
    QueueDisplay display;
    Console c(display);
    // The pattern matches without regard to case, so lpda.nec is listed; NOTES.TXT is not, and the
    // directory OLD.NEC is, marked <DIR>.
    c.list_files("*.NEC");
    // The number depends on the disk the test runs on, so only the line's form is checked, and the
    // line found is put into the expected list.
    const std::string free_space = line_with(c.canvas().text(), " Bytes free");
    EXPECT_TRUE(std::regex_match(free_space, std::regex(" [0-9]+ Bytes free"))) << free_space;
    // An entry is the name padded to 8, the extension with its dot, then <DIR> or blanks up to 18
    // columns. Four entries take 72 of the 80 columns, so the fifth starts a new row. Capitals
    // sort before small letters.
    EXPECT_EQ(text_lines(c.canvas().text()),
              (Lines{std::filesystem::current_path().string(),
                     "        .NEC      B       .NEC      OLD     .NEC<DIR> YAGI    .NEC",
                     "lpda    .nec", free_space}));

    c.clear_screen();
    // The directory's name is printed before the search comes up empty, so it stays on the screen;
    // no free space line follows the error.
    EXPECT_TRUE(raises(ErrorCode::FileNotFound, [&] { c.list_files("*.LPD"); }));
    EXPECT_EQ(c.canvas().row_text(1), std::filesystem::current_path().string());
    EXPECT_EQ(c.canvas().row_text(2), "");
}

TEST(ConsoleFiles, StartingAMissingProgramIsFileNotFound) {
    QueueDisplay display;
    Console c(display);
    EXPECT_TRUE(raises(ErrorCode::FileNotFound, [&] { c.start_program("no-such-program-here"); }));
}

// Only beside the running program and on PATH: a program of that name in
// the working folder is not started.
TEST(ConsoleFiles, AProgramInTheWorkingFolderIsNotStarted) {
    ScopedTempDir dir;
    std::filesystem::create_directory("elsewhere");
    // PATH names only an empty folder, so the program could be found nowhere but in the working
    // folder.
    testing_support::ScopedPath path(dir.path() / "elsewhere");
    QueueDisplay display;
    Console c(display);
    write_file("here-only", "#!/bin/sh\n");
    // Made executable, so that its place and not its mode is what keeps it from starting.
    std::filesystem::permissions("here-only", std::filesystem::perms::owner_all);
    EXPECT_TRUE(raises(ErrorCode::FileNotFound, [&] { c.start_program("here-only"); }));
}

// PATH entries that stand for the working folder, whatever it is, are
// passed over; the same folder named from the root is searched.
TEST(ConsoleFiles, PathEntriesForTheWorkingFolderAreNotSearched) {
    ScopedTempDir dir;
    write_file("here-only", "#!/bin/sh\n");
    std::filesystem::permissions("here-only", std::filesystem::perms::owner_all);
    QueueDisplay display;
    Console c(display);
    // An empty entry in PATH stands for the working folder by custom; "", ":" and the doubled
    // colon in the last one each hold such an entry. "x/.." leads back to the same folder by a
    // detour.
    for (const char* entries : {".", "", ":", "./", "..:.", "x/..", "/nowhere::/nowhere"}) {
        testing_support::ScopedPath path(entries);
        EXPECT_TRUE(raises(ErrorCode::FileNotFound, [&] { c.start_program("here-only"); }))
            << '"' << entries << '"';
    }
    testing_support::ScopedPath path(dir.path());
    // start_program reports success by throwing ProgramStart with the full path, so coming back
    // normally is the failure here.
    try {
        c.start_program("here-only");
        ADD_FAILURE() << "not started";
    } catch (const console::ProgramStart& start) {
        EXPECT_EQ(start.path, (dir.path() / "here-only").string());
    }
}

TEST(ConsoleFiles, AProgramThatCannotBeStartedGivesItsOwnError) {
    ScopedTempDir dir;
    // Both names below are found through PATH, so the errors tell why a match cannot run and not
    // that none exists.
    testing_support::ScopedPath path(dir.path());
    QueueDisplay display;
    Console c(display);
    write_file("not-runnable", "#!/bin/sh\n");
    std::filesystem::permissions(
        "not-runnable", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::create_directory("a-directory");
    // Not even root may run a file without any execute bit.
    EXPECT_TRUE(raises(ErrorCode::PermissionDenied, [&] { c.start_program("not-runnable"); }));
    EXPECT_TRUE(raises(ErrorCode::PathFileAccessError, [&] { c.start_program("a-directory"); }));
}

// --- The error trap, through the main loop ------------------------------------

namespace {

// The places the tests give to run_places: it begins at First, and a trapped failure leads to
// Target. Done only gives the steps a value to return, as each step throws before it gets that
// far.
enum class Spot { First, Target, Done };

}  // namespace

TEST(ConsoleTrap, ArmedTrapSendsEveryFailureToItsTargetSilently) {
    ScopedTempDir dir;
    MemoryDisplay display("");
    Console c(display);
    int targets = 0;
    const console::Outcome out = console::run_places(c, Spot::First, Spot::Target, [&](Spot s) {
        switch (s) {
            case Spot::First:
                // Armed once, the trap also catches the failure inside Target, with no second
                // call.
                c.arm_error_trap();
                c.open_channel("MISSING.LPD", Mode::Read, 1);
                return Spot::Done;
            case Spot::Target:
                // Without this the loop would not end: Target fails on its first visit, and the
                // trap sends it straight back to Target.
                if (++targets == 2) c.end_program();
                // A file left open by the abandoned step must not block this one.
                c.open_channel("NEW.TXT", Mode::Write, 1);
                c.put_text(Channel{1}, "partial", true);
                c.open_channel("MISSING.LPD", Mode::Read, 2);
                return Spot::Done;
            case Spot::Done: break;
        }
        return Spot::Done;
    });
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(targets, 2);
    EXPECT_EQ(c.canvas().text().find("File not found"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("NEW.TXT"));  // the abandoned write is discarded
}

TEST(ConsoleTrap, RunningOutOfMemoryIsARunTimeError) {
    ScopedTempDir dir;
    {
        // No trap is armed in this part, so the message is shown, and the single key answers the
        // wait below it.
        MemoryDisplay display("x");
        Console c(display);
        const console::Outcome out = console::run_places(
            c, Spot::First, Spot::Target, [&](Spot) -> Spot { throw std::bad_alloc(); });
        EXPECT_EQ(out.status, 0);
        EXPECT_EQ(text_lines(display.screens().back()),
                  (Lines{"Out of memory", "Hit any key to return to system"}));
    }
    {
        MemoryDisplay display("");
        Console c(display);
        // Armed before the loop starts, so the very first step is covered; no key is needed, as no
        // message waits for one.
        c.arm_error_trap();
        int targets = 0;
        const console::Outcome out =
            console::run_places(c, Spot::First, Spot::Target, [&](Spot s) -> Spot {
                // The first step and the first visit to Target both throw; the second visit ends
                // the program.
                if (s == Spot::Target && ++targets == 2) c.end_program();
                throw std::bad_alloc();
            });
        EXPECT_EQ(out.status, 0);
        EXPECT_EQ(targets, 2);
        EXPECT_EQ(c.canvas().text().find("Out of memory"), std::string::npos);
    }
}

TEST(ConsoleTrap, FailureBeforeTheTrapShowsItsMessageAndEndsWithStatusZero) {
    ScopedTempDir dir;
    MemoryDisplay display("x");
    Console c(display);
    const console::Outcome out = console::run_places(c, Spot::First, Spot::Target, [&](Spot) {
        // Leaves the cursor in the middle of a row, to show that the error message still starts on
        // a row of its own.
        c.put_text("working");
        c.open_channel("MISSING.LPD", Mode::Read, 1);
        return Spot::Done;
    });
    EXPECT_EQ(out.status, 0);
    EXPECT_TRUE(display.rest().empty());  // the key was taken by the wait
    EXPECT_EQ(text_lines(display.screens().back()),
              (Lines{"working", "File not found", "Hit any key to return to system"}));
}

TEST(ConsoleGraphics, ViewportFillRemovesTheTextOfCellsItCoversWhole) {
    QueueDisplay display;
    Console c(display);
    c.put_text(std::string(80, 'x'), true);
    c.put_text(std::string(80, 'y'), true);
    // Cells are 8 by 14 pixels, so x 12 to 35 starts inside column 2 (8 to 15) and ends inside
    // column 5 (32 to 39). Only columns 3 and 4, pixels 16 to 31, lose their text, and y 14 is the
    // first line of row 2.
    c.set_viewport(12, 14, 35, 349, 1);  // row 2 down; columns 3 and 4 whole, 2 and 5 in part
    EXPECT_EQ(c.canvas().row_text(1), std::string(80, 'x'));
    EXPECT_EQ(c.canvas().row_text(2), "yy  " + std::string(76, 'y'));
}
