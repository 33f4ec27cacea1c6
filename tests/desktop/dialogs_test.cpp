// The two save dialogs against stand-ins: a portal service on a private session bus, and a
// zenity that answers as the player would.
#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "platform/sdl/save_chain.h"
#include "tests/support/env_var.h"
#include "tests/support/named_cases.h"

namespace {

using testing_support::PrintTo;

namespace fs = std::filesystem;
using platform::sdl::Choice;
using testing_support::EnvVar;

// A private session bus of our own.
struct PrivateBus {
  // On any failure the address stays empty, which PortalAnswers takes as its cue to skip. With
  // --fork the daemon goes on in the background while the launched command ends, so pclose does
  // not wait for the bus itself.
  PrivateBus() {
    if (!fs::exists("/usr/bin/dbus-daemon")) return;
    FILE* p = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
    if (!p) return;
    char line[512];
    // The address is read first and the process id second, one line each. fgets keeps the line's
    // newline, which is trimmed from the address below; atoi simply stops at it.
    if (std::fgets(line, sizeof line, p)) address = line;
    if (std::fgets(line, sizeof line, p)) pid = std::atoi(line);
    ::pclose(p);
    while (!address.empty() && (address.back() == '\n' || address.back() == '\r')) address.pop_back();
  }
  // The forked daemon outlives the command that started it and has to be ended by its id. The
  // check matters: kill with an id of 0 would signal this test's whole process group.
  ~PrivateBus() {
    if (pid > 0) ::kill(pid, SIGTERM);
  }
  std::string address;
  int pid = 0;
};

// What the stand-in portal answers: the Response's code and, for 0, the chosen file's URI.
struct PortalAnswer {
  // In the cases below 0 comes with a chosen file, 1 stands for a cancelled dialog and 2 for one
  // that failed.
  dbus_uint32_t response;
  // When empty, the Response is sent with no results at all.
  std::string uri;
};

// Serves one SaveFile call the way the desktop portal does: replies with the request's object
// path, then sends the Response signal on it.
class FakePortal {
 public:
  // The name is claimed before the constructor returns, so a test can ask for the portal straight
  // away. The thread starts last, once bus_ is ready for it; after an early return there is no
  // thread, and the destructor allows for that.
  FakePortal(const std::string& address, PortalAnswer answer) : answer_(std::move(answer)) {
    DBusError err;
    dbus_error_init(&err);
    // A private connection is shared with no other user of libdbus in this process, so the
    // destructor may close it, and must do so before the last unref.
    bus_ = dbus_connection_open_private(address.c_str(), &err);
    if (!bus_ || !dbus_bus_register(bus_, &err)) return;
    dbus_bus_request_name(bus_, "org.freedesktop.portal.Desktop", DBUS_NAME_FLAG_DO_NOT_QUEUE, &err);
    dbus_error_free(&err);
    thread_ = std::thread([this] { serve(); });
  }
  // The thread uses bus_, so it is stopped and joined before the connection is closed. It looks at
  // the flag between reads that wait at most 50 ms.
  ~FakePortal() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (bus_) {
      dbus_connection_close(bus_);
      dbus_connection_unref(bus_);
    }
  }
  // Filled in by the serving thread before it replies, so they are to be read only after the call
  // has been answered.
  std::string current_name, handle_token;

 private:
  // One read can bring in several messages, so the queue is emptied before the next wait. Each
  // popped message belongs to this loop and is released here, whether it was answered or not. The
  // loop also ends when the connection is lost.
  void serve() {
    while (!stop_ && dbus_connection_read_write(bus_, 50)) {
      while (DBusMessage* msg = dbus_connection_pop_message(bus_)) {
        if (dbus_message_is_method_call(msg, "org.freedesktop.portal.FileChooser", "SaveFile")) answer(msg);
        dbus_message_unref(msg);
      }
    }
  }
  void answer(DBusMessage* call) {
    DBusMessageIter args, dict;
    dbus_message_iter_init(call, &args);
    dbus_message_iter_next(&args);  // parent window
    dbus_message_iter_next(&args);  // title
    // The options are a dictionary from string to variant, so each value is reached through two
    // levels: into the entry, then past the key and into the variant.
    for (dbus_message_iter_recurse(&args, &dict);
         dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&dict)) {
      DBusMessageIter entry, variant;
      dbus_message_iter_recurse(&dict, &entry);
      const char* key = nullptr;
      dbus_message_iter_get_basic(&entry, &key);
      dbus_message_iter_next(&entry);
      dbus_message_iter_recurse(&entry, &variant);
      // Reading into a char pointer is valid only for string values; options of other types are
      // passed over.
      if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_STRING) continue;
      const char* value = nullptr;
      dbus_message_iter_get_basic(&variant, &value);
      if (std::string(key) == "current_name") current_name = value;
      if (std::string(key) == "handle_token") handle_token = value;
    }
    // The request path is built from the caller's unique name without its colon and with dots as
    // underscores: ":1.42" gives "1_42", and with the token "t" the path ends in
    // "/request/1_42/t".
    std::string sender = dbus_message_get_sender(call) + 1;
    for (char& c : sender)
      if (c == '.') c = '_';
    const std::string path = "/org/freedesktop/portal/desktop/request/" + sender + "/" + handle_token;
    DBusMessage* reply = dbus_message_new_method_return(call);
    const char* p = path.c_str();
    dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &p, DBUS_TYPE_INVALID);
    // Queued ahead of the signal on the same connection, so the caller gets the reply first.
    dbus_connection_send(bus_, reply, nullptr);
    dbus_message_unref(reply);

    DBusMessage* signal = dbus_message_new_signal(path.c_str(), "org.freedesktop.portal.Request", "Response");
    DBusMessageIter it, results, entry, variant, uris;
    dbus_message_iter_init_append(signal, &it);
    dbus_message_iter_append_basic(&it, DBUS_TYPE_UINT32, &answer_.response);
    // The array is opened even when it stays empty, because the signal's signature, a number and a
    // dictionary, must be the same for every answer.
    dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &results);
    if (!answer_.uri.empty()) {
      const char* key = "uris";
      const char* uri = answer_.uri.c_str();
      // Builds the entry "uris" holding a variant with an array of one string. Containers must be
      // closed in the reverse of the order they were opened in.
      dbus_message_iter_open_container(&results, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
      dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
      dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &variant);
      dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &uris);
      dbus_message_iter_append_basic(&uris, DBUS_TYPE_STRING, &uri);
      dbus_message_iter_close_container(&variant, &uris);
      dbus_message_iter_close_container(&entry, &variant);
      dbus_message_iter_close_container(&results, &entry);
    }
    dbus_message_iter_close_container(&it, &results);
    dbus_connection_send(bus_, signal, nullptr);
    dbus_connection_flush(bus_);
    dbus_message_unref(signal);
  }

  DBusConnection* bus_ = nullptr;
  PortalAnswer answer_;
  // Set by the destroying thread while the serving thread reads it, hence atomic.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A program of that name in a folder of its own, running a shell script.
struct FakeProgram {
  FakeProgram(const std::string& name, const std::string& script) {
    // mkdtemp writes the unique name over the X's in place, so it needs a writable string rather
    // than a literal.
    std::string t = (fs::temp_directory_path() / ("dressup-" + name + "-XXXXXX")).string();
    dir = ::mkdtemp(t.data());
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete before anything runs it.
    std::ofstream(dir / name) << "#!/bin/sh\n" << script << "\n";
    ::chmod((dir / name).c_str(), 0755);
  }
  ~FakeProgram() { fs::remove_all(dir); }
  fs::path dir;
};

// SDL asks libdbus for the session bus as it starts, and libdbus, finding no address, would
// spawn dbus-launch to start a bus. Within NoBusDaemon the request fails and nothing is spawned;
// where a bus runs, its address is left as it is. libdbus reads the address once a process, so
// the request is made in a child that has libdbus forget what this process read before.
TEST(Portal, WithoutASessionBusNoBusIsStarted) {
  FakeProgram launcher("dbus-launch", ": > \"${0%/*}/spawned\"; exit 1");  // builtins: PATH is this folder
  EnvVar path("PATH", launcher.dir.c_str());
  // libdbus tries dbus-launch only when a display is named, so without this the test would pass
  // even with no guard.
  EnvVar display("DISPLAY", ":qa-nowhere");
  EnvVar a("DBUS_SESSION_BUS_ADDRESS", nullptr);
  EnvVar r("XDG_RUNTIME_DIR", "/nonexistent-runtime-dir");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit in every case, so it never returns into the test runner or runs
  // the parent's exit handlers.
  if (child == 0) {
    dbus_shutdown();
    int refused = 0;
    {
      // The guard's scope closes before the environment is read, so the exit status also tells
      // whether the variable is unset again afterwards.
      const platform::sdl::NoBusDaemon no_daemon;
      DBusError err;
      dbus_error_init(&err);
      refused = dbus_bus_get_private(DBUS_BUS_SESSION, &err) == nullptr;
    }
    ::_exit(refused && std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_FALSE(fs::exists(launcher.dir / "spawned")) << "dbus-launch was run";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the bus was not refused, or the environment is not as it was";
  // The second half of the rule: an address that is already set must be the same during the
  // guard's life and after it.
  EnvVar bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1/bus");
  {
    const platform::sdl::NoBusDaemon no_daemon;
    EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/run/user/1/bus");
  }
  EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/run/user/1/bus");
}

// The runtime directory is pointed at nothing as well, since a bus socket can also be found there.
TEST(Portal, WithoutASessionBusItIsNotTried) {
  EnvVar a("DBUS_SESSION_BUS_ADDRESS", nullptr);
  EnvVar r("XDG_RUNTIME_DIR", "/nonexistent-runtime-dir");
  std::atomic<bool> stop{false};
  const Choice c = platform::sdl::choose_with_portal("a.jpg", "/tmp", stop);
  EXPECT_EQ(c.kind, Choice::kUnavailable);
  EXPECT_EQ(c.why, "there is no session bus");
  EXPECT_EQ(platform::sdl::portal_unusable(), "there is no session bus");
}

struct PortalCase {
  const char* name;
  // False leaves the bus running with nobody owning the portal's name.
  bool serve;
  PortalAnswer answer;
  Choice::Kind want;
  const char* path;
};

class PortalAnswers : public ::testing::TestWithParam<PortalCase> {};

TEST_P(PortalAnswers, BecomeChoices) {
  const PortalCase& c = GetParam();
  // Declared first so that it is destroyed last, after the portal has left the bus and the
  // variable is restored.
  PrivateBus bus;
  if (bus.address.empty()) GTEST_SKIP() << "no dbus-daemon to run a private session bus";
  EnvVar a("DBUS_SESSION_BUS_ADDRESS", bus.address.c_str());
  std::optional<FakePortal> portal;
  if (c.serve) portal.emplace(bus.address, c.answer);
  // Asked before anything is shown: usable exactly when the portal is on the bus.
  EXPECT_EQ(platform::sdl::portal_unusable(),
            c.serve ? "" : "the desktop portal is not running and cannot be started");
  std::atomic<bool> stop{false};
  const Choice got = platform::sdl::choose_with_portal("Plumvex_Quorvane.jpg", "/home/ann/Pictures", stop);
  EXPECT_EQ(got.kind, c.want) << got.why;
  EXPECT_EQ(got.path, fs::path(c.path));
  if (c.serve) {
    EXPECT_EQ(portal->current_name, "Plumvex_Quorvane.jpg");
  }
}

// The chosen URI must come back as a plain path with %20 turned into a space. An answer of 0 with
// a web address counts as unavailable, not as a choice.
INSTANTIATE_TEST_SUITE_P(
    Answers, PortalAnswers,
    ::testing::Values(PortalCase{"Chosen",
                                 true,
                                 {0, "file:///home/ann/My%20Pictures/doll.jpg"},
                                 Choice::kChosen,
                                 "/home/ann/My Pictures/doll.jpg"},
                      PortalCase{"Cancelled", true, {1, ""}, Choice::kCancelled, ""},
                      PortalCase{"Failed", true, {2, ""}, Choice::kUnavailable, ""},
                      PortalCase{
                          "NotAFile", true, {0, "https://example.com/x.jpg"}, Choice::kUnavailable, ""},
                      PortalCase{"NoPortalOnTheBus", false, {0, ""}, Choice::kUnavailable, ""}),
    testing_support::case_name);

// A zenity of our own on PATH: it prints what a player's choice would print and ends with the
// status a player's choice would give.
struct FakeZenity : FakeProgram {
  explicit FakeZenity(const std::string& script) : FakeProgram("zenity", script) {}
};

struct ZenityCase {
  const char* name;
  const char* script;
  Choice::Kind want;
  const char* path;
};

class ZenityAnswers : public ::testing::TestWithParam<ZenityCase> {};

TEST_P(ZenityAnswers, BecomeChoices) {
  const ZenityCase& c = GetParam();
  FakeZenity zenity(c.script);
  EnvVar path("PATH", zenity.dir.c_str());
  EnvVar display("DISPLAY", ":99");
  std::atomic<bool> stop{false};
  const Choice got = platform::sdl::choose_with_zenity("Plumvex_Quorvane.jpg", "/home/ann/Pictures", stop);
  EXPECT_EQ(got.kind, c.want) << got.why;
  EXPECT_EQ(got.path, fs::path(c.path));
}

// The first script prints whatever follows --filename= among its arguments, so the expected path
// shows both what zenity was offered and how its output is read back.
INSTANTIATE_TEST_SUITE_P(
    Answers, ZenityAnswers,
    ::testing::Values(
        // It is offered the suggested name in the Pictures folder.
        ZenityCase{"Chosen", "for a; do case $a in --filename=*) echo \"${a#--filename=}\";; esac; done",
                   Choice::kChosen, "/home/ann/Pictures/Plumvex_Quorvane.jpg"},
        ZenityCase{"Cancelled", "exit 1", Choice::kCancelled, ""},
        ZenityCase{"Broken", "echo oops >&2; exit 5", Choice::kUnavailable, ""},
        ZenityCase{"NothingPrinted", "exit 0", Choice::kUnavailable, ""}),
    testing_support::case_name);

TEST(Zenity, NotInstalledOrNoDisplayIsNotTried) {
  EnvVar path("PATH", "/nonexistent-bin");
  std::atomic<bool> stop{false};
  EXPECT_EQ(platform::sdl::choose_with_zenity("a.jpg", "/tmp", stop).why, "zenity is not installed");
  EXPECT_EQ(platform::sdl::zenity_unusable(), "zenity is not installed");
  FakeZenity zenity("exit 0");
  // A second EnvVar on the same variable; they are undone in reverse order, so the original PATH
  // returns at the end.
  EnvVar path2("PATH", zenity.dir.c_str());
  EnvVar display("DISPLAY", nullptr);
  EnvVar wayland("WAYLAND_DISPLAY", nullptr);
  EXPECT_EQ(platform::sdl::choose_with_zenity("a.jpg", "/tmp", stop).why,
            "there is no display to show it on");
  EXPECT_EQ(platform::sdl::zenity_unusable(), "there is no display to show it on");
  EnvVar display2("DISPLAY", ":99");
  // An empty reason means that zenity can be used.
  EXPECT_EQ(platform::sdl::zenity_unusable(), "");
}

TEST(Zenity, AnOpenDialogGivesUpWhenTheAppEnds) {
  FakeZenity zenity("sleep 30");
  EnvVar path("PATH", (zenity.dir.string() + ":/usr/bin:/bin").c_str());
  EnvVar display("DISPLAY", ":99");
  std::atomic<bool> stop{false};
  // The call below blocks this thread, so the flag has to be raised from another one while the
  // dialog is open.
  std::thread ender([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stop = true;
  });
  const auto t0 = std::chrono::steady_clock::now();
  const Choice got = platform::sdl::choose_with_zenity("a.jpg", "/tmp", stop);
  ender.join();
  EXPECT_EQ(got.kind, Choice::kCancelled);
  // Well below the script's 30 seconds, so waiting for it to finish fails, yet roomy enough for a
  // slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
}

}  // namespace
