// The save file: what reading a file puts in the pet record, and the exact
// bytes, mode, closing line and exit status of saving; the one line on
// standard error for a file that cannot be read or written.
#include "x_support.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frame/frame_private.h"

using namespace pbx_test;

namespace {

// The four fields a load is checked on; the defaulted == lets EXPECT_EQ compare whole records, and
// the PrintTo below shows both sides in a failure message.
struct Record {
  int age, hunger, health, enlightened;
  bool operator==(const Record &) const = default;
};

// googletest finds this PrintTo by argument-dependent lookup in the same namespace and uses it to
// print a Record when an expectation fails.
void PrintTo(const Record &r, std::ostream *os) {
  *os << "{age " << r.age << ", hunger " << r.hunger << ", health " << r.health << ", enlightened "
      << r.enlightened << "}";
}

// The values reset_pet gives before every load, so a case whose file supplies nothing expects
// exactly these.
constexpr Record start_values = {0, 5, 40, 0};

// Clears the whole Pet before setting the start values, so a field the reader leaves alone shows
// its start value and not the one left by the previous case; play is set but is not part of
// Record.
void reset_pet() {
  the_pet = Pet{};
  the_pet.age = start_values.age;
  the_pet.hunger = start_values.hunger;
  the_pet.health = start_values.health;
  the_pet.play = 50;
  the_pet.enlightened = 0;
}

Record record() { return {the_pet.age, the_pet.hunger, the_pet.health, the_pet.enlightened}; }

// HOME is overwritten (third argument 1) and the pet reset before each load; the tests expect
// load_save_file to return 0 even when the file is missing or unreadable.
Record load_from(const std::string &home) {
  setenv("HOME", home.c_str(), 1);
  reset_pet();
  EXPECT_EQ(load_save_file(), 0);
  return record();
}

// A HOME naming `dir` whose save-file path is exactly `path_length` bytes
// long: the extra slashes name the same directory.
std::string home_with_path_length(const std::string &dir, std::size_t path_length) {
  // Worked example: for path_length 1023 the home part is 1023 - 8 = 1015 bytes, so a 40-byte dir
  // gets 975 slashes; path_length must be at least dir.size() + 8.
  std::size_t home_length = path_length - std::string("/.quibbo").size();
  return dir + std::string(home_length - dir.size(), '/');
}

// Runs `body` in a child process with standard output and error going to
// files. `unprivileged`: the child gives up root first, so that file
// permissions hold for it as they would for a user.
ChildRun run_in_child(const std::function<void()> &body, bool unprivileged = false) {
  return run_captured(
      [&] {
        // setgid comes before setuid because once the user ID is given up the process may no
        // longer change its group; exit status 125 marks a failed drop, apart from the 0 and 1 the
        // tests expect.
        if (unprivileged && geteuid() == 0) {
          if (setgid(65534) != 0 || setuid(65534) != 0) _exit(125);
        }
        body();
      },
      {.capture_err = true, .timeout_ms = 20000});
}

// Loads the save file under `home` in a child; its output is the record,
// "age hunger health enlightened".
ChildRun load_in_child(const std::string &home, bool unprivileged = false) {
  return run_in_child(
      [&] {
        Record r = load_from(home);
        // The record goes out in the same layout as as_text, so run.out can be compared with it
        // directly.
        std::printf("%d %d %d %d", r.age, r.hunger, r.health, r.enlightened);
        // _exit skips the flushing of stdio buffers, so without this fflush the printed record
        // would never reach the captured output.
        std::fflush(stdout);
        _exit(0);
      },
      unprivileged);
}

std::string as_text(Record r) {
  return std::to_string(r.age) + " " + std::to_string(r.hunger) + " " + std::to_string(r.health) +
         " " + std::to_string(r.enlightened);
}

// The umask is set inside the child, so the mode the created file gets depends only on umask_bits;
// enlightened is not copied from values.
ChildRun save_in_child(const std::string &home, Record values, mode_t umask_bits = 022,
                       bool unprivileged = false) {
  return run_in_child(
      [&] {
        umask(umask_bits);
        setenv("HOME", home.c_str(), 1);
        reset_pet();
        the_pet.age = values.age;
        the_pet.hunger = values.hunger;
        the_pet.health = values.health;
        // save_and_exit ends the child itself, so its status, closing line and standard error are
        // what the tests check.
        save_and_exit();
      },
      unprivileged);
}

// Makes `dir` and `file` usable by the unprivileged child, `file` read-only.
void make_read_only_for_user(const std::string &dir, const std::string &file) {
  // The directory needs 0755 so the unprivileged child can reach the file at all.
  chmod(dir.c_str(), 0755);
  chmod(file.c_str(), 0444);
}

}  // namespace

// ---------------------------------------------------------------------------
// Reading

TEST(SaveFileReading, ContentTable) {
  struct Case {
    const char *name;
    std::string bytes;
    Record expected;
  };
  // Each adds the two bytes "42": 1021 zeros make a 1023-byte field, which is taken, and 1022
  // zeros a 1024-byte one, which is not.
  const std::string zeros_1021(1021, '0'), zeros_1022(1022, '0');
  // The table pins the reader's rules: a field counts only once its # is read, hunger and health
  // must lie in 0 to 100, and age must be a non-negative int. An age above 500 sets enlightened. A
  // 0xFF byte ends reading while 0xFE and 0x80 do not: in "7#6\xfe0#\x80 35#" hunger reads 6 and
  // health reads 0.
  const Case cases[] = {
      {"as written", "7#60#35###########", {7, 60, 35, 0}},
      {"empty file", "", start_values},
      {"health without its #", "7#60#35", {7, 60, 40, 0}},
      {"line end after health, no #", "7#60#35\n", {7, 60, 40, 0}},
      {"cut inside hunger", "7#6", {7, 5, 40, 0}},
      {"only the age field", "9#", {9, 5, 40, 0}},
      {"empty age field", "#", {0, 5, 40, 0}},
      {"empty hunger and health", "12###", {12, 0, 0, 0}},
      {"zero hunger and health taken", "3#0#0#", {3, 0, 0, 0}},
      {"negative needs rejected", "3#-1#-20#", {3, 5, 40, 0}},
      {"needs above 100 rejected", "3#101#250#", {3, 5, 40, 0}},
      {"needs at 100 taken", "3#100#100#", {3, 100, 100, 0}},
      {"negative age rejected", "-5#50#50#", {0, 50, 50, 0}},
      {"age 500 not enlightened", "500#50#50#", {500, 50, 50, 0}},
      {"age 501 enlightened", "501#50#50#", {501, 50, 50, 1}},
      {"0x00 inside hunger",
       std::string("7#6\0"
                   "0#35#",
                   9),
       {7, 5, 40, 0}},
      {"0x00 after hunger",
       std::string("7#60#\0"
                   "35#",
                   9),
       {7, 60, 40, 0}},
      {"0xFF after hunger",
       "7#60#\xff"
       "35#",
       {7, 60, 40, 0}},
      {"0xFF first",
       "\xff"
       "7#60#35#",
       start_values},
      {"0xFE and 0x80 are plain bytes",
       "7#6\xfe"
       "0#\x80"
       "35#",
       {7, 6, 0, 0}},
      {"digits then letters", "12abc#60xyz#35 #", {12, 60, 35, 0}},
      {"letters first read as 0", "abc#x60#35#", {0, 0, 35, 0}},
      {"blanks and signs", " \t+7#\n60#  -0#", {7, 60, 0, 0}},
      // Each byte that atoi skips before a number, in every field.
      {"blank before each number", " 7# 60# 35#", {7, 60, 35, 0}},
      {"tab before each number", "\t7#\t60#\t35#", {7, 60, 35, 0}},
      {"line feed before each number", "\n7#\n60#\n35#", {7, 60, 35, 0}},
      {"vertical tab before each number", "\v7#\v60#\v35#", {7, 60, 35, 0}},
      {"form feed before each number", "\f7#\f60#\f35#", {7, 60, 35, 0}},
      {"carriage return before each number", "\r7#\r60#\r35#", {7, 60, 35, 0}},
      {"all six in a run, then a sign",
       " \t\n\v\f\r+7# \t\n\v\f\r60#\r\f\v\n\t 35#",
       {7, 60, 35, 0}},
      {"sign apart from digits", "- 5#+ 6#4 2#", {0, 0, 4, 0}},
      {"doubled sign", "+-5#--6#", {0, 0, 40, 0}},
      {"old tail after the fields", "7#60#35###########99#99#99#", {7, 60, 35, 0}},
      {"thousands of fields", "1#2#3#" + std::string(5000, '#') + "9#", {1, 2, 3, 0}},
      {"leading zeros", "0000000000000000000000000007#0000000000000000000000060#", {7, 60, 40, 0}},
      {"largest int age", "2147483647#", {INT_MAX, 5, 40, 1}},
      {"age beyond int", "2147483648#50#50#", {0, 50, 50, 0}},
      {"age far beyond int", "99999999999999999999999999#50#50#", {0, 50, 50, 0}},
      {"hunger beyond int, health taken", "1#-2147483649#30#", {1, 5, 30, 0}},
      {"hunger beyond int wrapping to a valid value", "1#4294967346#30#", {1, 5, 30, 0}},
      {"hunger below int wrapping to a valid value", "1#-4294967246#30#", {1, 5, 30, 0}},
      {"age below int", "-2147483649#50#", {0, 50, 40, 0}},
      {"field of 1023 bytes taken", zeros_1021 + "42#60#", {42, 60, 40, 0}},
      {"field of 1024 bytes not taken", zeros_1022 + "42#60#35#", {0, 60, 35, 0}},
      {"very long hunger not taken, health read",
       "8#" + std::string(5000, '7') + "#35#",
       {8, 5, 35, 0}},
  };
  // One directory serves every case; only the file's bytes change between cases.
  TempDir home;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    write_file(home.file(".quibbo"), c.bytes);
    EXPECT_EQ(load_from(home.path()), c.expected);
  }
}

TEST(SaveFileReading, TheReaderStopsAtTheEndOfAStream) {
  // The reader alone, on a stream that is not a file on disk.
  const std::string bytes = "250#99#1#";
  // fmemopen takes a non-const buffer, hence the cast; the stream is opened read-only, so the
  // bytes are not changed. Age 250 is below 501, so enlightened stays 0.
  std::FILE *stream = fmemopen(const_cast<char *>(bytes.data()), bytes.size(), "r");
  ASSERT_NE(stream, nullptr);
  reset_pet();
  read_save_file(stream, the_pet);
  std::fclose(stream);
  EXPECT_EQ(record(), (Record{250, 99, 1, 0}));
}

TEST(SaveFileReading, WhereTheFileIsLookedFor) {
  TempDir home, work;
  write_file(home.file(".quibbo"), "11#22#33#");
  write_file(work.file(".quibbo"), "44#55#66#");
  // The working directory holds a different record, so each expectation below shows which of the
  // two files was read.
  ASSERT_EQ(chdir(work.path().c_str()), 0);

  EXPECT_EQ(load_from(home.path()), (Record{11, 22, 33, 0})) << "under HOME";

  unsetenv("HOME");
  reset_pet();
  // Called directly rather than through load_from, which would set HOME again.
  load_save_file();
  EXPECT_EQ(record(), (Record{44, 55, 66, 0})) << "HOME unset: the working directory";

  TempDir empty;
  EXPECT_EQ(load_from(empty.path()), start_values) << "no save file";
  // A HOME that does not exist is treated like a missing save file: start values, no failure.
  EXPECT_EQ(load_from(home.file("missing")), start_values) << "HOME does not exist";

  TempDir dir_as_file;
  mkdir(dir_as_file.file(".quibbo").c_str(), 0700);
  EXPECT_EQ(load_from(dir_as_file.path()), start_values) << "the save file is a directory";
}

TEST(SaveFileReading, APathThatDoesNotFitCountsAsMissing) {
  TempDir home;
  write_file(home.file(".quibbo"), "11#22#33#");
  // 1023 path bytes plus the terminating zero byte fill 1024 bytes; one more byte and the file is
  // treated as missing.
  EXPECT_EQ(load_from(home_with_path_length(home.path(), 1023)), (Record{11, 22, 33, 0}))
      << "1023 bytes and the zero byte fit";
  EXPECT_EQ(load_from(home_with_path_length(home.path(), 1024)), start_values);
  EXPECT_EQ(load_from(home_with_path_length(home.path(), 5000)), start_values);
}

TEST(SaveFileReading, AFileTheUserMayOnlyReadIsRead) {
  TempDir home;
  write_file(home.file(".quibbo"), "11#22#33#");
  make_read_only_for_user(home.path(), home.file(".quibbo"));
  // The unprivileged child can only read the 0444 file, so success here shows loading asks for no
  // write access.
  ChildRun run = load_in_child(home.path(), /*unprivileged=*/true);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "11 22 33 0");
  EXPECT_EQ(run.err, "");
}

// A save file that exists but cannot be read gets one line on standard error
// and the pet keeps its start values; a missing one is a first run, silently.
TEST(SaveFileReading, WhatCannotBeReadIsReportedOnce) {
  struct Case {
    const char *name;
    // Lays out `dir`; returns HOME.
    std::function<std::string(const TempDir &dir)> lay_out;
    bool unprivileged;
    std::optional<std::string> reason;  // nullopt: no line
  };
  // Three cases count as a first run with no message: no file, no HOME, and a link to nothing.
  // Every other case expects exactly one line.
  const Case cases[] = {
      {"no save file", [](const TempDir &dir) { return dir.path(); }, false, std::nullopt},
      {"HOME does not exist", [](const TempDir &dir) { return dir.file("gone"); }, false,
       std::nullopt},
      {"link to a missing file",
       [](const TempDir &dir) {
         // The dangling link makes opening fail as if no file existed, which the table treats as
         // silent.
         symlink(dir.file("elsewhere").c_str(), dir.file(".quibbo").c_str());
         return dir.path();
       },
       false, std::nullopt},
      {"a directory",
       [](const TempDir &dir) {
         mkdir(dir.file(".quibbo").c_str(), 0700);
         return dir.path();
       },
       false, "Is a directory"},
      {"a FIFO",
       [](const TempDir &dir) {
         // A FIFO with no writer; its expected reason is the program's own wording, not a system
         // error text.
         mkfifo(dir.file(".quibbo").c_str(), 0600);
         return dir.path();
       },
       false, "not a regular file"},
      {"HOME is a plain file",
       [](const TempDir &dir) {
         // HOME names a regular file, so the path home/.quibbo passes through a non-directory.
         write_file(dir.file("home"), "11#22#33#");
         return dir.file("home");
       },
       false, "Not a directory"},
      {"a file the user may not read",
       [](const TempDir &dir) {
         write_file(dir.file(".quibbo"), "11#22#33#");
         chmod(dir.path().c_str(), 0755);
         // Write-only for the owner; the case runs unprivileged because root would read it anyway.
         chmod(dir.file(".quibbo").c_str(), 0200);
         return dir.path();
       },
       true, "Permission denied"},
      {"path does not fit",
       [](const TempDir &dir) {
         write_file(dir.file(".quibbo"), "11#22#33#");
         return home_with_path_length(dir.path(), 1024);
       },
       false, "File name too long"},
      // Reading the memory of the reading process at address 0 fails.
      {"read error",
       [](const TempDir &dir) {
         // The link is followed by the child when it opens the file, so self names the loading
         // process.
         symlink("/proc/self/mem", dir.file(".quibbo").c_str());
         return dir.path();
       },
       false, "Input/output error"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // A fresh directory per case keeps one layout's links, FIFOs and modes out of the next.
    std::string home = c.lay_out(dir);
    ChildRun run = load_in_child(home, c.unprivileged);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, as_text(start_values));
    // With no reason, standard error must stay completely empty.
    EXPECT_EQ(run.err, c.reason ? read_failure_line(home + "/.quibbo", *c.reason) : "");
  }
}

// ---------------------------------------------------------------------------
// Saving

TEST(SaveFileWriting, BytesModeAndClosingLineTable) {
  struct Case {
    const char *name;
    std::optional<std::string> old_bytes;  // nullopt: no file yet
    // Applied only when old_bytes holds a file.
    int old_mode;
    Record values;
    mode_t umask_bits;
    std::string expected_bytes;
    int expected_mode;
  };
  // Its first 18 bytes are overwritten by the 18-byte record "7#60#35###########" and its last 15
  // bytes remain, showing that saving writes in place without shortening the file.
  const std::string longer = "123456#100#100###########TAIL#99#";
  // A created file is 0700 under umasks 022, 0 and 077 alike; an existing file keeps its own mode;
  // negative needs are written out though the reader would reject them.
  const Case cases[] = {
      {"created", std::nullopt, 0, {7, 60, 35, 0}, 022, "7#60#35###########", 0700},
      {"created, permissive umask", std::nullopt, 0, {7, 60, 35, 0}, 0, "7#60#35###########", 0700},
      {"created, strict umask", std::nullopt, 0, {0, 5, 40, 0}, 077, "0#5#40###########", 0700},
      {"shorter old file replaced",
       "1#2#3#",
       0600,
       {7, 60, 35, 0},
       022,
       "7#60#35###########",
       0600},
      {"longer old file keeps its tail",
       longer,
       0644,
       {7, 60, 35, 0},
       022,
       "7#60#35###########" + longer.substr(18),
       0644},
      {"negative needs written as they are",
       "",
       0600,
       {12, -40, -3, 0},
       022,
       "12#-40#-3###########",
       0600},
      {"large age", "", 0700, {INT_MAX, 100, 0, 1}, 022, "2147483647#100#0###########", 0700},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir home;
    std::string path = home.file(".quibbo");
    if (c.old_bytes) {
      write_file(path, *c.old_bytes);
      chmod(path.c_str(), static_cast<mode_t>(c.old_mode));
    }
    ChildRun run = save_in_child(home.path(), c.values, c.umask_bits);
    EXPECT_EQ(run.status, 0);
    // The closing line depends only on the age.
    EXPECT_EQ(run.out, closing_line(c.values.age));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(read_file(path), c.expected_bytes);
    EXPECT_EQ(file_mode(path), c.expected_mode);
  }
}

TEST(SaveFileWriting, WhatIsWrittenReadsBack) {
  TempDir home;
  write_file(home.file(".quibbo"), "123456#100#100###########TAIL#99#");
  // ASSERT stops the test here, so reading back never runs after a failed save.
  ASSERT_EQ(save_in_child(home.path(), {501, 3, 97, 0}).status, 0);
  // Age 501 reads back as enlightened; the old tail after the record does not disturb the four
  // fields.
  EXPECT_EQ(load_from(home.path()), (Record{501, 3, 97, 1}));
}

TEST(SaveFileWriting, HomeUnsetWritesInTheWorkingDirectory) {
  TempDir work;
  ChildRun run = run_in_child([&] {
    umask(022);
    // Status 98 tells a failed chdir apart from a failed save.
    if (chdir(work.path().c_str()) != 0) _exit(98);
    unsetenv("HOME");
    reset_pet();
    // Only the age is set, so the other fields are written with their start values:
    // "3#5#40###########".
    the_pet.age = 3;
    save_and_exit();
  });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, closing_line(3));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(read_file(work.file(".quibbo")), "3#5#40###########");
  EXPECT_EQ(file_mode(work.file(".quibbo")), 0700);
}

// Wherever the file cannot be written, nothing changes on disk; quitting
// names the file and the reason on standard error, still prints the closing
// line, and exits with status 1.
TEST(SaveFileWriting, NothingWrittenWhereTheFileCannotBe) {
  {
    SCOPED_TRACE("path does not fit");
    TempDir home;
    write_file(home.file(".quibbo"), "11#22#33#");
    const std::string long_home = home_with_path_length(home.path(), 1024);
    ChildRun run = save_in_child(long_home, {7, 60, 35, 0});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, closing_line(7));
    EXPECT_EQ(run.err, save_failure_line(long_home + "/.quibbo", "File name too long"));
    EXPECT_EQ(read_file(home.file(".quibbo")), "11#22#33#");
    // The directory still holds only the old file, so a failed save leaves no other file behind.
    EXPECT_EQ(dir_entries(home.path()), std::vector<std::string>{".quibbo"});
  }
  for (std::size_t length : {1024, 1030, 2000}) {
    SCOPED_TRACE("path of " + std::to_string(length) + " bytes, no file yet");
    // Conversions in the name are printed as they are.
    TempDir parent;
    const std::string dir = parent.file("100%s%n%d");
    mkdir(dir.c_str(), 0700);
    // The slashes follow the oddly named directory, so any file a save created would appear in it.
    const std::string long_home = home_with_path_length(dir, length);
    ChildRun run = save_in_child(long_home, {7, 60, 35, 0});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, closing_line(7));
    EXPECT_EQ(run.err, save_failure_line(long_home + "/.quibbo", "File name too long"));
    EXPECT_EQ(dir_entries(dir), std::vector<std::string>{}) << "nothing created";
  }
  {
    SCOPED_TRACE("path of 1023 bytes fits");
    TempDir home;
    // These slashes name home itself, so the 1023-byte path writes home/.quibbo.
    ChildRun run = save_in_child(home_with_path_length(home.path(), 1023), {7, 60, 35, 0});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(read_file(home.file(".quibbo")), "7#60#35###########");
  }
  {
    SCOPED_TRACE("HOME does not exist");
    TempDir parent;
    ChildRun run = save_in_child(parent.file("gone"), {8, 60, 35, 0});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, closing_line(8));
    EXPECT_EQ(run.err, save_failure_line(parent.file("gone/.quibbo"), "No such file or directory"));
    // A file_type of 0 is expected here, so a failed save does not create the missing HOME.
    EXPECT_EQ(file_type(parent.file("gone")), 0u);
  }
  {
    SCOPED_TRACE("the save file is a directory");
    TempDir home;
    mkdir(home.file(".quibbo").c_str(), 0700);
    ChildRun run = save_in_child(home.path(), {9, 60, 35, 0});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, closing_line(9));
    EXPECT_EQ(run.err, save_failure_line(home.file(".quibbo"), "Is a directory"));
  }
  {
    SCOPED_TRACE("read-only file");
    TempDir home;
    write_file(home.file(".quibbo"), "11#22#33#");
    make_read_only_for_user(home.path(), home.file(".quibbo"));
    // Unprivileged, because root could write the 0444 file regardless of its mode.
    ChildRun run = save_in_child(home.path(), {10, 60, 35, 0}, 022, /*unprivileged=*/true);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, closing_line(10));
    EXPECT_EQ(run.err, save_failure_line(home.file(".quibbo"), "Permission denied"));
    EXPECT_EQ(read_file(home.file(".quibbo")), "11#22#33#");
    // The mode is unchanged too: saving does not alter permissions to get its write through.
    EXPECT_EQ(file_mode(home.file(".quibbo")), 0444);
  }
}

namespace {

// Regular files may not grow past `limit` bytes from here on: a write beyond
// gets EFBIG rather than SIGXFSZ. The limit is lifted at exit before the
// standard streams, standard error now buffered too, reach their files.
void limit_file_size(rlim_t limit) {
  signal(SIGXFSZ, SIG_IGN);
  // Static, because the stream keeps using this buffer until exit, long after this function
  // returns.
  static char err_buffer[4096];
  std::setvbuf(stderr, err_buffer, _IOFBF, sizeof err_buffer);
  // Functions registered with atexit run before exit flushes the open streams, so the limit is
  // already lifted when the buffered output is written; the lambda captures nothing and so
  // converts to a plain function pointer.
  std::atexit([] {
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    // Only the soft limit was lowered, so raising it back to the hard limit needs no privilege.
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_FSIZE, &r);
  });
  rlimit r{};
  getrlimit(RLIMIT_FSIZE, &r);
  r.rlim_cur = limit;
  // Status 97 tells a failed limit apart from the status 1 a failed save gives.
  if (setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(97);
}

}  // namespace

// A record that does not reach the disk whole: a file this quit created is
// removed again, an old one is left as it was.
TEST(SaveFileWriting, AFileThatCannotBeFilled) {
  struct Case {
    const char *name;
    std::optional<std::string> old_bytes;  // nullopt: no file yet
    rlim_t limit;
  };
  // With limit 10 only the first 10 of the 18 record bytes can be written; with 0 not even one.
  const Case cases[] = {
      {"created, nothing fits", std::nullopt, 0},
      {"created, the record cut", std::nullopt, 10},
      {"old file, nothing fits", "11#22#33###########old tail", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir home;
    const std::string path = home.file(".quibbo");
    if (c.old_bytes) {
      write_file(path, *c.old_bytes);
      // A mode the save would not pick itself, so the check below shows the old file was left
      // alone.
      chmod(path.c_str(), 0640);
    }
    ChildRun run = run_in_child([&] {
      setenv("HOME", home.path().c_str(), 1);
      reset_pet();
      the_pet.age = 7;
      the_pet.hunger = 60;
      the_pet.health = 35;
      // The limit is set last, in the child only, so the setup above and the parent process are
      // not affected by it.
      limit_file_size(c.limit);
      save_and_exit();
    });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, closing_line(7));
    // "File too large" is the system text for a write past the file-size limit.
    EXPECT_EQ(run.err, save_failure_line(path, "File too large"));
    if (c.old_bytes) {
      EXPECT_EQ(read_file(path), *c.old_bytes);
      EXPECT_EQ(file_mode(path), 0640);
    } else {
      // An empty directory shows that the partly written new file was removed again.
      EXPECT_EQ(dir_entries(home.path()), std::vector<std::string>{}) << "the new file is left";
    }
  }
}
