// Saving under faults: a full disk, a read-only folder and a taken name leave no partial file and
// no overwritten file, and the log says what happened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/save_chain.h"
#include "tests/support/named_cases.h"

namespace {

using testing_support::PrintTo;

namespace fs = std::filesystem;
using platform::sdl::Choice;
using platform::sdl::FileOps;
using platform::sdl::Placing;
using platform::sdl::SaveChain;
using platform::sdl::write_picture;

constexpr const char* kName = "Plumvex_Quorvane.jpg";

struct CaptureLog : platform::Log {
  void line(std::string_view text) override {
    std::lock_guard lock(mutex);
    lines.emplace_back(text);
  }
  std::mutex mutex;
  std::vector<std::string> lines;
};

// The real calls, with one of them made to fail the way a full disk or a read-only folder does.
struct FaultyOps : FileOps {
  int temp_error = 0;           // make_temp fails with this
  size_t disk_left = SIZE_MAX;  // write fails with ENOSPC once this many bytes are written
  int rename_error = 0;         // rename fails with this
  size_t written = 0;

  int make_temp(std::string& tmpl) override {
    if (temp_error) {
      errno = temp_error;
      return -1;
    }
    return FileOps::make_temp(tmpl);
  }
  ssize_t write(int fd, const void* data, size_t size) override {
    if (written >= disk_left) {
      errno = ENOSPC;
      return -1;
    }
    size = std::min(size, disk_left - written);
    const ssize_t n = FileOps::write(fd, data, size);
    if (n > 0) written += static_cast<size_t>(n);
    return n;
  }
  int rename(const std::string& from, const std::string& to, bool replace) override {
    if (rename_error) {
      errno = rename_error;
      return -1;
    }
    return FileOps::rename(from, to, replace);
  }
};

struct TempDir {
  TempDir() {
    std::string t = (fs::temp_directory_path() / "dressup-save-XXXXXX").string();
    path = ::mkdtemp(t.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

std::vector<uint8_t> picture_bytes(size_t n = 50000) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 31 + 7);
  return b;
}

void write_file(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::set<std::string> listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

struct Fault {
  const char* name;
  int temp_error;
  size_t disk_left;
  int rename_error;
  const char* says;  // what the log line must name
};

class SaveFaults : public ::testing::TestWithParam<Fault> {};

// Each fault, into a folder that already holds a picture of that name: the old picture stays
// as it was, nothing else appears, and the message tells the cause.
TEST_P(SaveFaults, LeaveNoPartialAndNoOverwrittenFile) {
  const Fault& f = GetParam();
  for (Placing placing : {Placing::kNumbered, Placing::kReplace}) {
    TempDir dir;
    write_file(dir.path / kName, "the player's earlier picture");
    FaultyOps ops;
    ops.temp_error = f.temp_error;
    ops.disk_left = f.disk_left;
    ops.rename_error = f.rename_error;
    const auto out = write_picture(ops, dir.path, kName, picture_bytes(), placing);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(listing(dir.path), std::set<std::string>{kName});
    EXPECT_EQ(read_file(dir.path / kName), "the player's earlier picture");
    EXPECT_NE(out.message.find("picture not saved"), std::string::npos) << out.message;
    EXPECT_NE(out.message.find(f.says), std::string::npos) << out.message;
    const char* fate = f.temp_error ? "nothing was written" : "the partial file was removed";
    EXPECT_NE(out.message.find(fate), std::string::npos) << out.message;
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, SaveFaults,
                         ::testing::Values(Fault{"FullDiskAtOnce", 0, 0, 0, "No space left on device"},
                                           Fault{"FullDiskHalfWay", 0, 20000, 0, "No space left on device"},
                                           Fault{"ReadOnlyFolder", EROFS, SIZE_MAX, 0,
                                                 "Read-only file system"},
                                           Fault{"NoPermission", EACCES, SIZE_MAX, 0, "Permission denied"},
                                           Fault{"RenameFails", 0, SIZE_MAX, EIO, "Input/output error"}),
                         testing_support::case_name);

TEST(SaveNames, TakenNamesAreNumberedAndLeftAsTheyWere) {
  TempDir dir;
  write_file(dir.path / kName, "first");
  write_file(dir.path / "Plumvex_Quorvane-2.jpg", "second");
  FileOps ops;
  const auto bytes = picture_bytes();
  const auto out = write_picture(ops, dir.path, kName, bytes, Placing::kNumbered);
  ASSERT_TRUE(out.ok) << out.message;
  EXPECT_EQ(out.path, dir.path / "Plumvex_Quorvane-3.jpg");
  EXPECT_EQ(read_file(dir.path / kName), "first");
  EXPECT_EQ(read_file(dir.path / "Plumvex_Quorvane-2.jpg"), "second");
  EXPECT_EQ(read_file(out.path), std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(out.message,
            "picture saved: " + out.path.string() + " (" + kName + " is taken and was left as it was)");
  EXPECT_EQ(listing(dir.path).size(), 3u);  // no temporary file is left
}

// A save killed while writing leaves its hidden temporary file; the next save into that folder
// removes it, and only it: a fresh one or one a save still holds may be another game's write in
// progress, and files of other names are not ours.
TEST(SaveNames, TheNextSaveRemovesWhatAKilledSaveLeftAndNothingElse) {
  TempDir dir;
  const auto long_ago = fs::file_time_type::clock::now() - std::chrono::minutes(10);
  struct Entry {
    const char* name;
    bool old;
    bool removed;
  };
  const Entry entries[] = {
      {".Plumvex_Quorvane.jpg.a1B2c3", true, true},    // left by a killed save
      {".Plumvex_Quorvane.jpg.Zz9Yy8", true, true},    // and another
      {".Plumvex_Quorvane.jpg.fresh1", false, false},  // perhaps being written right now
      {".Plumvex_Quorvane.jpg.held00", true, false},   // held by a save still writing
      {".Plumvex_Quorvane.jpg.short", true, false},    // not mkstemp's six letters
      {".Other.jpg.a1B2c3", true, false},              // another name
      {"Plumvex_Quorvane.jpg.a1B2c3", true, false},    // not hidden
      {".Plumvex_Quorvane.jpg.a1B2c3~", true, false},  // longer
  };
  for (const auto& e : entries) {
    write_file(dir.path / e.name, "partial");
    if (e.old) fs::last_write_time(dir.path / e.name, long_ago);
  }
  const int held = ::open((dir.path / ".Plumvex_Quorvane.jpg.held00").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  write_file(dir.path / "target", "keep me");
  fs::create_symlink(dir.path / "target", dir.path / ".Plumvex_Quorvane.jpg.link00");
  fs::create_directory(dir.path / ".Plumvex_Quorvane.jpg.dir000");

  FileOps ops;
  const auto out = write_picture(ops, dir.path, kName, picture_bytes(), Placing::kNumbered);
  ::close(held);
  ASSERT_TRUE(out.ok) << out.message;
  for (const auto& e : entries) EXPECT_EQ(fs::exists(dir.path / e.name), !e.removed) << e.name;
  EXPECT_EQ(read_file(dir.path / "target"), "keep me");
  EXPECT_TRUE(fs::is_symlink(dir.path / ".Plumvex_Quorvane.jpg.link00"));
  EXPECT_TRUE(fs::is_directory(dir.path / ".Plumvex_Quorvane.jpg.dir000"));
  EXPECT_NE(out.message.find("cut short"), std::string::npos) << out.message;
  EXPECT_NE(out.message.find(".Plumvex_Quorvane.jpg.a1B2c3"), std::string::npos) << out.message;
  EXPECT_EQ(read_file(dir.path / kName).size(), picture_bytes().size());
}

TEST(SaveNames, NumberedSeries) {
  EXPECT_EQ(platform::sdl::numbered_name("a.jpg", 1), "a.jpg");
  EXPECT_EQ(platform::sdl::numbered_name("a.jpg", 12), "a-12.jpg");
  EXPECT_EQ(platform::sdl::numbered_name("x.y.jpg", 2), "x.y-2.jpg");
  EXPECT_EQ(platform::sdl::numbered_name("noext", 2), "noext-2");
  EXPECT_EQ(platform::sdl::numbered_name(".hidden", 2), ".hidden-2");
}

TEST(SaveNames, AChosenFileIsReplacedWhole) {
  TempDir dir;
  write_file(dir.path / "mine.jpg", std::string(200000, 'x'));  // longer than the new picture
  FileOps ops;
  const auto bytes = picture_bytes();
  const auto out = write_picture(ops, dir.path, "mine.jpg", bytes, Placing::kReplace);
  ASSERT_TRUE(out.ok) << out.message;
  EXPECT_EQ(read_file(dir.path / "mine.jpg"), std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(listing(dir.path), std::set<std::string>{"mine.jpg"});
}

// A real small file system, where the kernel itself reports the full disk and the read-only
// folder. Needs the right to mount (root on Linux); skipped elsewhere.
struct SmallDisk : ::testing::Test {
  void SetUp() override {
    if (::mount("tmpfs", dir.path.c_str(), "tmpfs", 0, "size=64k") != 0)
      GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
    mounted = true;
  }
  void TearDown() override {
    if (mounted) ::umount2(dir.path.c_str(), MNT_DETACH);
  }
  TempDir dir;
  bool mounted = false;
};

TEST_F(SmallDisk, FullDiskLeavesNothingBehind) {
  write_file(dir.path / kName, "earlier");
  FileOps ops;
  const auto out = write_picture(ops, dir.path, kName, picture_bytes(300000), Placing::kNumbered);
  EXPECT_FALSE(out.ok);
  EXPECT_NE(out.message.find("No space left on device"), std::string::npos) << out.message;
  EXPECT_EQ(listing(dir.path), std::set<std::string>{kName});
  EXPECT_EQ(read_file(dir.path / kName), "earlier");
}

TEST_F(SmallDisk, ReadOnlyFolderWritesNothing) {
  write_file(dir.path / kName, "earlier");
  ASSERT_EQ(::mount("tmpfs", dir.path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0)
      << std::strerror(errno);
  FileOps ops;
  const auto out = write_picture(ops, dir.path, kName, picture_bytes(), Placing::kNumbered);
  EXPECT_FALSE(out.ok);
  EXPECT_NE(out.message.find("Read-only file system"), std::string::npos) << out.message;
  EXPECT_EQ(listing(dir.path), std::set<std::string>{kName});
}

// The chain: dialogs in order, the first usable one decides; none usable means Pictures.
struct ChainCase {
  const char* name;
  std::vector<Choice::Kind> answers;  // what each dialog answers
  bool into_pictures;                 // the picture lands in Pictures
  bool into_chosen;                   // the picture lands where a dialog chose
};

class Chain : public ::testing::TestWithParam<ChainCase> {};

TEST_P(Chain, FirstUsableDialogDecides) {
  const ChainCase& c = GetParam();
  TempDir home;
  const fs::path pictures = home.path / "Pictures";
  const fs::path chosen_dir = home.path / "Elsewhere";
  fs::create_directory(chosen_dir);
  std::vector<platform::sdl::NamedChooser> choosers;
  std::vector<std::string> asked;
  for (size_t i = 0; i < c.answers.size(); ++i) {
    const std::string name = "dialog" + std::to_string(i);
    choosers.push_back(
        {name, [&, kind = c.answers[i], name](const std::string& suggested, const fs::path& folder,
                                              const std::atomic<bool>&) {
           asked.push_back(name);
           EXPECT_EQ(suggested, kName);
           EXPECT_EQ(folder, pictures);
           return Choice{kind, kind == Choice::kChosen ? chosen_dir / "picked.jpg" : fs::path(), "not here"};
         }});
  }
  CaptureLog log;
  FileOps ops;
  SaveChain chain(log, choosers, pictures, ops);
  std::atomic<bool> stop{false};
  chain.save(picture_bytes(), kName, stop);
  EXPECT_EQ(fs::exists(pictures / kName), c.into_pictures);
  EXPECT_EQ(fs::exists(chosen_dir / "picked.jpg"), c.into_chosen);
  ASSERT_FALSE(log.lines.empty());
  if (c.into_pictures) {
    EXPECT_EQ(log.lines.back(), "picture saved: " + (pictures / kName).string());
  }
  if (c.into_chosen) {
    EXPECT_EQ(log.lines.back(), "picture saved: " + (chosen_dir / "picked.jpg").string());
  }
  if (!c.into_pictures && !c.into_chosen) {
    EXPECT_EQ(log.lines.back(), "picture not saved: the save dialog was closed without a choice");
    EXPECT_FALSE(fs::exists(pictures));
  }
  // Nothing is written anywhere but the one folder.
  size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(home.path)) files += e.is_regular_file();
  EXPECT_EQ(files, (c.into_pictures || c.into_chosen) ? 1u : 0u);
  // Dialogs after the deciding one are never asked.
  size_t deciding = c.answers.size();
  for (size_t i = 0; i < c.answers.size(); ++i)
    if (c.answers[i] != Choice::kUnavailable) {
      deciding = i + 1;
      break;
    }
  EXPECT_EQ(asked.size(), deciding);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, Chain,
    ::testing::Values(ChainCase{"NoDialogs", {}, true, false},
                      ChainCase{"NoneUsable", {Choice::kUnavailable, Choice::kUnavailable}, true, false},
                      ChainCase{"PortalChooses", {Choice::kChosen, Choice::kChosen}, false, true},
                      ChainCase{"ZenityChooses", {Choice::kUnavailable, Choice::kChosen}, false, true},
                      ChainCase{"Cancelled", {Choice::kCancelled, Choice::kChosen}, false, false}),
    testing_support::case_name);

TEST(Chain, AMissingPicturesFolderIsMadeOnlyInsideAnExistingHome) {
  TempDir home;
  CaptureLog log;
  FileOps ops;
  std::atomic<bool> stop{false};
  SaveChain into_missing_home(log, {}, home.path / "gone" / "Pictures", ops);
  into_missing_home.save(picture_bytes(), kName, stop);
  EXPECT_FALSE(fs::exists(home.path / "gone"));
  EXPECT_NE(log.lines.back().find("could not be made: the folder " + (home.path / "gone").string() +
                                  " that should hold it does not exist; nothing was written"),
            std::string::npos)
      << log.lines.back();

  // A name that cannot be made into a folder (a link to nowhere): the reason is said.
  fs::create_symlink(home.path / "nowhere", home.path / "Pictures");
  SaveChain into_dangling_link(log, {}, home.path / "Pictures", ops);
  into_dangling_link.save(picture_bytes(), kName, stop);
  EXPECT_NE(log.lines.back().find("could not be made: File exists; nothing was written"), std::string::npos)
      << log.lines.back();
}

TEST(Chain, APicturesFolderThatIsAFileIsSaidToBeOne) {
  TempDir home;
  CaptureLog log;
  FileOps ops;
  std::atomic<bool> stop{false};
  write_file(home.path / "Pictures", "notes");
  SaveChain chain(log, {}, home.path / "Pictures", ops);
  chain.save(picture_bytes(), kName, stop);
  EXPECT_EQ(log.lines.back(), "picture not saved: " + (home.path / "Pictures").string() +
                                  " is a file, not a folder; nothing was written");
  EXPECT_EQ(read_file(home.path / "Pictures"), "notes");
  EXPECT_EQ(listing(home.path), std::set<std::string>{"Pictures"});
}

TEST(Worker, SavesOffTheCallersThreadInOrder) {
  TempDir home;
  CaptureLog log;
  FileOps ops;
  SaveChain chain(log, {}, home.path, ops);
  platform::sdl::SaveWorker worker(chain);
  worker.enqueue(picture_bytes(10), kName);
  worker.enqueue(picture_bytes(20), kName);
  worker.drain();
  EXPECT_EQ(fs::file_size(home.path / kName), 10u);
  EXPECT_EQ(fs::file_size(home.path / "Plumvex_Quorvane-2.jpg"), 20u);
}

}  // namespace

namespace {

// A disk that takes its time over every write.
struct SlowOps : FileOps {
  std::chrono::milliseconds per_write;
  explicit SlowOps(std::chrono::milliseconds ms) : per_write(ms) {}
  ssize_t write(int fd, const void* data, size_t size) override {
    std::this_thread::sleep_for(per_write);
    return FileOps::write(fd, data, size);
  }
};

bool logged(CaptureLog& log, const std::string& piece, size_t times = 1) {
  std::lock_guard lock(log.mutex);
  size_t n = 0;
  for (const auto& l : log.lines) n += l.find(piece) != std::string::npos;
  return n == times;
}

// Closing the game while pictures are on their way: a picture goes only where the player chose.
// One whose place was chosen is written whole before the game ends; one whose dialog is still
// open, or that waits behind it, is said not to be saved and nothing is written for it; where no
// dialog could ask, the Pictures folder is where every picture goes, closing or not.
struct Closing {
  const char* name;
  enum Dialog { kChoosesAtOnce, kLeftOpen, kNoneUsable } dialog;
  std::vector<std::pair<std::string, uintmax_t>> files;  // what the home holds afterwards
  std::vector<std::pair<std::string, size_t>> said;      // log lines, and how many of each
};

class ClosingWorker : public ::testing::TestWithParam<Closing> {};

TEST_P(ClosingWorker, FinishesOnlyThePicturesWhosePlaceWasChosen) {
  const Closing& c = GetParam();
  TempDir home;
  CaptureLog log;
  // Slow enough that the chosen picture is still being written when the game closes.
  SlowOps ops(std::chrono::milliseconds(c.dialog == Closing::kChoosesAtOnce ? 150 : 10));
  std::atomic<int> asked{0};
  auto dialog = [&](const std::string&, const fs::path&, const std::atomic<bool>& stop) {
    ++asked;
    if (c.dialog == Closing::kChoosesAtOnce) return Choice{Choice::kChosen, home.path / "chosen.jpg", {}};
    if (c.dialog == Closing::kNoneUsable) return Choice{Choice::kUnavailable, {}, "there is no session bus"};
    while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the player never answers
    return Choice{Choice::kCancelled, {}, {}};
  };
  auto unusable = [&] { return c.dialog == Closing::kNoneUsable ? "there is no session bus" : ""; };
  SaveChain chain(log, {{"portal", dialog, unusable}}, home.path, ops);
  {
    platform::sdl::SaveWorker worker(chain);
    for (size_t size : {100000, 150000, 200000}) worker.enqueue(picture_bytes(size), kName);
    while (asked == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }  // the game closes
  if (c.dialog != Closing::kNoneUsable) {
    EXPECT_EQ(asked, 1) << "no dialog opens once the game is closing";
  }
  std::vector<std::pair<std::string, uintmax_t>> files;
  for (const auto& name : listing(home.path)) files.emplace_back(name, fs::file_size(home.path / name));
  EXPECT_EQ(files, c.files);
  EXPECT_TRUE(logged(log, "closing: waiting up to 10 s for "));
  for (const auto& [line, times] : c.said) EXPECT_TRUE(logged(log, line, times)) << line << " x" << times;
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, ClosingWorker,
    ::testing::Values(
        Closing{"ChosenBeforeTheClose",
                Closing::kChoosesAtOnce,
                {{"chosen.jpg", 100000}},
                {{"picture saved: ", 1},
                 {"picture not saved: the game closed before a place was chosen for it", 2}}},
        Closing{
            "DialogOpenAtTheClose",
            Closing::kLeftOpen,
            {},
            {{"picture saved: ", 0},
             {"picture not saved: the save dialog closed with the game before a place was chosen; nothing "
              "was written",
              1},
             {"picture not saved: the game closed before a place was chosen for it; nothing was written",
              2}}},
        Closing{"NoDialogCouldAsk",
                Closing::kNoneUsable,
                {{"Plumvex_Quorvane-2.jpg", 150000}, {"Plumvex_Quorvane-3.jpg", 200000}, {kName, 100000}},
                {{"picture saved: ", 3}, {"picture not saved", 0}}}),
    testing_support::case_name);

// A disk too slow for the wait: what cannot be finished is said to be lost, and no partial file
// is left behind.
TEST(Worker, APictureThatCannotBeFinishedIsSaidToBeLost) {
  TempDir home;
  CaptureLog log;
  SlowOps ops(std::chrono::milliseconds(150));
  SaveChain chain(log, {}, home.path, ops);
  {
    platform::sdl::SaveWorker worker(chain, 200);
    for (int i = 0; i < 3; ++i) worker.enqueue(picture_bytes(400000), kName);  // seven pieces each
  }
  EXPECT_TRUE(logged(log, "closing: waiting up to 0.2 s for 3 pictures to be finished"));
  EXPECT_TRUE(logged(log, "picture lost: the game closed before it could be written", 2));
  EXPECT_TRUE(logged(log, " was written; the partial file was removed and nothing else was changed"));
  EXPECT_TRUE(listing(home.path).empty()) << *listing(home.path).begin();
}

}  // namespace
