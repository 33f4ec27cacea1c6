// The save dialogs of the desktop: the portal's file chooser over D-Bus, and zenity.
#include <dbus/dbus.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/sdl/desktop_files.h"
#include "platform/sdl/save_chain.h"

extern char** environ;

namespace platform::sdl {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kChooserInterface = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
constexpr const char* kDialogTitle = "Save picture";
// The longest single wait in either dialog loop, and so roughly how late a raised stop flag is
// noticed.
constexpr int kPollMs = 100;

Choice unavailable(std::string why) {
  return {Choice::kUnavailable, {}, std::move(why)};
}

// A private connection must be closed before its last reference is dropped, so unref alone is not
// enough. This deleter therefore fits only connections opened with dbus_connection_open_private.
struct BusCloser {
  void operator()(DBusConnection* c) const {
    dbus_connection_close(c);
    dbus_connection_unref(c);
  }
};
using Bus = std::unique_ptr<DBusConnection, BusCloser>;

struct MessageUnref {
  void operator()(DBusMessage* m) const { dbus_message_unref(m); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// Adds one {sv} entry to an options array that is still open. Containers close in the reverse
// order of opening, and the signature given to the variant must match what is put in it. libdbus
// takes the address of the string pointer, not the pointer itself.
void append_dict_string(DBusMessageIter& dict, const char* key, const char* value) {
  DBusMessageIter entry, variant;
  dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &variant);
  dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &value);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(&dict, &entry);
}

// The "current_folder" option is a NUL-terminated byte array.
void append_dict_bytes(DBusMessageIter& dict, const char* key, const std::string& value) {
  DBusMessageIter entry, variant, array;
  dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "ay", &variant);
  dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "y", &array);
  const char* data = value.c_str();
  // The length counts the NUL that c_str() provides: /tmp goes out as 5 bytes.
  dbus_message_iter_append_fixed_array(&array, DBUS_TYPE_BYTE, &data, static_cast<int>(value.size() + 1));
  dbus_message_iter_close_container(&variant, &array);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(&dict, &entry);
}

// The first of the "uris" in a Response's results.
std::string first_uri(DBusMessageIter& results) {
  if (dbus_message_iter_get_arg_type(&results) != DBUS_TYPE_ARRAY) return {};
  DBusMessageIter dict;
  // Each entry is a key followed by a variant. A missing key, a value of another type or an empty
  // list yields an empty string, which choose_with_portal() reports as unavailable.
  for (dbus_message_iter_recurse(&results, &dict);
       dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&dict)) {
    DBusMessageIter entry, variant, uris;
    dbus_message_iter_recurse(&dict, &entry);
    const char* key = nullptr;
    dbus_message_iter_get_basic(&entry, &key);
    if (!key || std::strcmp(key, "uris") != 0) continue;
    dbus_message_iter_next(&entry);
    dbus_message_iter_recurse(&entry, &variant);
    if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY) return {};
    dbus_message_iter_recurse(&variant, &uris);
    if (dbus_message_iter_get_arg_type(&uris) != DBUS_TYPE_STRING) return {};
    const char* uri = nullptr;
    dbus_message_iter_get_basic(&uris, &uri);
    return uri ? uri : "";
  }
  return {};
}

std::string request_path_for(DBusConnection* bus, const std::string& token) {
  std::string sender = dbus_bus_get_unique_name(bus);
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& ch : sender)
    if (ch == '.') ch = '_';
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

void watch_responses(DBusConnection* bus, const std::string& path) {
  const std::string rule = "type='signal',interface='" + std::string(kRequestInterface) +
                           "',member='Response',path='" + path + "'";
  // Without an error argument the call does not wait for the bus to confirm the rule.
  dbus_bus_add_match(bus, rule.c_str(), nullptr);
}

}  // namespace

// The portal libraries abort the process when there is no session bus, so the bus is looked for
// before anything connects to it.
std::string session_bus_address() {
  const char* addr = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (addr && *addr) return addr;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  // The error_code overload turns a failed lookup into false rather than an exception. With
  // XDG_RUNTIME_DIR=/run/user/1000 the result is unix:path=/run/user/1000/bus.
  if (runtime && *runtime && fs::exists(fs::path(runtime) / "bus", ec))
    return "unix:path=" + (fs::path(runtime) / "bus").string();
  return {};
}

// libdbus takes an unset address for "start a bus" (and a session bus so started outlives the
// game); an address of a kind it does not know fails the connection before anything is spawned.
NoBusDaemon::NoBusDaemon() {
  if (!session_bus_address().empty()) return;
  // While this value is in place session_bus_address() returns it too, so portal_bus() fails at
  // connecting instead of reporting that there is no bus. set_ records that the variable is ours
  // to remove.
  set_ = ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1) == 0;
}

NoBusDaemon::~NoBusDaemon() {
  if (set_) ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

namespace {

// A connection of our own to the session bus with the portal on it (running, or started by the
// bus on the first call); empty, with why, when there is none.
Bus portal_bus(std::string& why) {
  const std::string address = session_bus_address();
  if (address.empty()) {
    why = "there is no session bus";
    return {};
  }
  DBusError err;
  dbus_error_init(&err);
  // A connection of our own to the address as it is now (libdbus would keep the first one it saw).
  Bus bus(dbus_connection_open_private(address.c_str(), &err));
  if (bus && !dbus_bus_register(bus.get(), &err)) bus.reset();
  if (!bus) {
    why = std::string("cannot connect to the session bus: ") + (err.message ? err.message : "");
    dbus_error_free(&err);
    return {};
  }
  // Losing the bus must not end the process; the wait loop in choose_with_portal() sees it as a
  // failed read instead.
  dbus_connection_set_exit_on_disconnect(bus.get(), false);
  if (dbus_bus_name_has_owner(bus.get(), kPortalName, &err)) return bus;
  // Clears whatever the owner query left, because err has to be unset before it is passed to
  // another call.
  dbus_error_free(&err);
  // Not running yet: the bus starts it on the first call when it knows how.
  Message call(dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                            "org.freedesktop.DBus", "ListActivatableNames"));
  Message reply(
      dbus_connection_send_with_reply_and_block(bus.get(), call.get(), DBUS_TIMEOUT_USE_DEFAULT, &err));
  char** names = nullptr;
  int count = 0;
  bool startable = false;
  if (reply && dbus_message_get_args(reply.get(), &err, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING, &names, &count,
                                     DBUS_TYPE_INVALID)) {
    for (int i = 0; i < count; ++i) startable = startable || std::strcmp(names[i], kPortalName) == 0;
    dbus_free_string_array(names);
  }
  dbus_error_free(&err);
  if (startable) return bus;
  why = "the desktop portal is not running and cannot be started";
  return {};
}

}  // namespace

std::string portal_unusable() {
  std::string why;
  // The connection returned is closed again at once. why is written only on failure, so an empty
  // result means the portal can be used.
  portal_bus(why);
  return why;
}

// Shows the portal's save dialog and blocks the calling thread until it is answered, the bus is
// lost or stop is set. The SaveFile call returns only a request handle; the user's choice comes
// later as a Response signal on that handle's path.
Choice choose_with_portal(const std::string& suggested, const fs::path& folder,
                          const std::atomic<bool>& stop) {
  std::string why;
  Bus bus = portal_bus(why);
  if (!bus) return unavailable(why);
  DBusError err;
  dbus_error_init(&err);

  // Process id and counter together keep the tokens of simultaneous saves apart, across threads
  // and across running games.
  static std::atomic<int> saves{0};
  const std::string token = "dressup_save_" + std::to_string(::getpid()) + "_" + std::to_string(++saves);
  std::string request = request_path_for(bus.get(), token);
  // The watch goes out before SaveFile, since the answer could otherwise arrive before anyone
  // listens for it.
  watch_responses(bus.get(), request);

  Message call(dbus_message_new_method_call(kPortalName, kPortalPath, kChooserInterface, "SaveFile"));
  DBusMessageIter args, dict;
  // Arguments are appended in the order of the method's signature: parent window, title, options.
  dbus_message_iter_init_append(call.get(), &args);
  const char* parent = "";
  const char* title = kDialogTitle;
  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &parent);
  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &title);
  dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &dict);
  append_dict_string(dict, "handle_token", token.c_str());
  append_dict_string(dict, "current_name", suggested.c_str());
  if (!folder.empty()) append_dict_bytes(dict, "current_folder", folder.string());
  dbus_message_iter_close_container(&args, &dict);

  Message reply(
      dbus_connection_send_with_reply_and_block(bus.get(), call.get(), DBUS_TIMEOUT_USE_DEFAULT, &err));
  if (!reply) {
    why = std::string("the portal's file chooser failed: ") + (err.message ? err.message : "");
    dbus_error_free(&err);
    return unavailable(why);
  }
  const char* handle = nullptr;
  if (dbus_message_get_args(reply.get(), &err, DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID) && handle &&
      request != handle) {
    // Older portals pick the request path themselves.
    request = handle;
    watch_responses(bus.get(), request);
  }
  dbus_error_free(&err);

  while (!stop) {
    // Waits up to kPollMs for traffic; the inner loop then empties the queue before stop is looked
    // at again. False means the connection is closed.
    if (!dbus_connection_read_write(bus.get(), kPollMs)) return unavailable("the session bus went away");
    while (Message msg{dbus_connection_pop_message(bus.get())}) {
      if (!dbus_message_is_signal(msg.get(), kRequestInterface, "Response")) continue;
      const char* path = dbus_message_get_path(msg.get());
      if (!path || request != path) continue;
      DBusMessageIter it;
      dbus_message_iter_init(msg.get(), &it);
      // Starts as a failure, so a Response without the expected number is not taken for a choice.
      // 0 means chosen, 1 cancelled by the user, and other values that the dialog ended some other
      // way.
      dbus_uint32_t response = 2;
      if (dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_UINT32)
        dbus_message_iter_get_basic(&it, &response);
      dbus_message_iter_next(&it);
      if (response == 1) return {Choice::kCancelled, {}, {}};
      if (response != 0) return unavailable("the portal's file chooser could not be shown");
      const std::string uri = first_uri(it);
      const std::string path_of = path_from_file_url(uri);
      if (path_of.empty()) return unavailable("the portal answered with no file address (" + uri + ")");
      return {Choice::kChosen, path_of, {}};
    }
  }
  // Reached only when stop was set, which counts as a cancel and not as an unavailable dialog.
  return {Choice::kCancelled, {}, {}};
}

namespace {

std::string find_on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // For /usr/bin:/bin, 13 characters long, end is 8 and then 13; start goes from 0 to 9 to 14,
  // which ends the loop. Empty entries are skipped rather than taken as the current directory.
  while (start <= dirs.size()) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const fs::path candidate = fs::path(dirs.substr(start, end - start)) / program;
    if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return {};
}

}  // namespace

std::string zenity_unusable() {
  if (find_on_path("zenity").empty()) return "zenity is not installed";
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!(display && *display) && !(wayland && *wayland)) return "there is no display to show it on";
  return {};
}

// Runs zenity as a child process and takes the chosen path from its standard output, blocking
// until it closes that output and exits, or until stop is set.
Choice choose_with_zenity(const std::string& suggested, const fs::path& folder,
                          const std::atomic<bool>& stop) {
  if (std::string why = zenity_unusable(); !why.empty()) return unavailable(why);
  const std::string zenity = find_on_path("zenity");

  int out[2];
  // Close-on-exec keeps both pipe ends out of the child, except for the copy that dup2 makes as
  // its standard output.
  if (::pipe2(out, O_CLOEXEC) != 0) return unavailable(std::string("no pipe: ") + std::strerror(errno));
  const std::string filename = "--filename=" + (folder / suggested).string();
  const std::string title = std::string("--title=") + kDialogTitle;
  std::vector<std::string> argv_s = {zenity,  "--file-selection", "--save", "--confirm-overwrite", title,
                                     filename};
  // These pointers reach into the strings of argv_s, which must neither change nor go away before
  // the spawn. The list has to end in a null pointer.
  std::vector<char*> argv;
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // Returns an error number instead of setting errno, hence strerror(spawned) below.
  const int spawned = ::posix_spawn(&pid, zenity.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return unavailable(std::string("zenity could not be started: ") + std::strerror(spawned));
  }

  std::string answer;
  char buf[4096];
  bool stopped = false;
  // Reads until end of file, which can come only because the parent has closed its own copy of the
  // writing end. Waiting in poll() with a timeout, not in read(), lets stop be checked in between.
  for (;;) {
    if (stop) {
      ::kill(pid, SIGTERM);
      stopped = true;
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, kPollMs);
    if (ready < 0 && errno != EINTR) break;
    // Covers a timeout and an interrupted poll; both go back to check stop.
    if (ready <= 0) continue;
    const ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    answer.append(buf, static_cast<size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  // The child is reaped after a stop as well, so no zombie stays behind; an interrupted wait is
  // repeated.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (stopped) return {Choice::kCancelled, {}, {}};
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
  // Exit code 0 counts as a choice only with a path; without one it falls through to unavailable.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !answer.empty()) return {Choice::kChosen, answer, {}};
  if (WIFEXITED(status) && WEXITSTATUS(status) == 1) return {Choice::kCancelled, {}, {}};
  // The number shown is the raw wait status, not the exit code: on Linux exit code 5 appears as 5
  // * 256 = 1280.
  return unavailable("zenity ended without a choice (status " + std::to_string(status) + ")");
}

}  // namespace platform::sdl
